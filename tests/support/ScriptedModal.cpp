// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ScriptedModal.h"

#include <QDialog>

// Answers modal questions from scripts that the test fills beforehand, taking one entry from the
// front per question. Every call is recorded or counted before its answer is chosen, so unscripted
// ones show up as well.
ScriptedModal::ScriptedModal() { platform::setModal(this); }

ScriptedModal::~ScriptedModal() { platform::setModal(nullptr); }

int ScriptedModal::messageBox(const QString &text, const QString &caption, int flags)
{
    messages.append({text, caption, flags});
    return messageAnswers.isEmpty() ? 1 : messageAnswers.takeFirst();
}

QString ScriptedModal::inputBox(const QString &caption, const QString &prompt, const QString &defaultText)
{
    inputs.append({caption, prompt, defaultText});
    if (inputAnswers.isEmpty())
        return defaultText;
    // A scripted Cancel holds no value and so gives the default text, as an empty script does.
    return inputAnswers.takeFirst().value_or(defaultText);
}

int ScriptedModal::execDialog(QDialog &dialog)
{
    ++dialogsShown;
    if (dialogSteps.isEmpty())
        return QDialog::Rejected;
    return dialogSteps.takeFirst()(dialog);
}

QStringList ScriptedModal::messageTexts() const
{
    QStringList texts;
    for (const AskedMessage &message : messages)
        texts.append(message.text);
    return texts;
}
