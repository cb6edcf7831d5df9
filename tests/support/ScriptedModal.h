// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted answerer for the modal questions: it records every message box and input
// box in order and answers from the script; unscripted message boxes answer OK, an
// unscripted input box answers with its default and an unscripted dialog is rejected.

#include "platform/Modal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct AskedMessage {
    QString text;
    QString caption;
    int flags = 0;
};

struct AskedInput {
    QString caption;
    QString prompt;
    QString defaultText;
};

class ScriptedModal : public platform::Modal {
public:
    using DialogStep = std::function<int(QDialog &)>;

    ScriptedModal();  // puts itself in force
    ~ScriptedModal() override; // brings back the real one

    int messageBox(const QString &text, const QString &caption, int flags) override;
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override;
    int execDialog(QDialog &dialog) override;

    // Scripts, consumed front first.
    QList<int> messageAnswers;
    QList<std::optional<QString>> inputAnswers; // nothing = Cancel
    QList<DialogStep> dialogSteps;

    // What was asked, in order.
    QList<AskedMessage> messages;
    QList<AskedInput> inputs;
    int dialogsShown = 0;

    QStringList messageTexts() const;
};
