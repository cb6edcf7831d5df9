// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmark drivers share: they start as the program does, run offscreen unless
// a platform is chosen, on a room given on their command line, with a silent answerer in
// place of the message boxes.

#include "config/Configuration.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "lang/TextCatalogue.h"
#include "platform/Modal.h"
#include "platform/SteadyMemory.h"
#include "util/MSG_BOX.h"

#include <QDialog>
#include <QStringList>

#include <optional>

namespace bench {

// First in main, with its arguments: the memory kept as the program keeps it, and no
// window of the drivers' own shown.
inline void startAsTheProgram(char **argv)
{
    platform::keepMemorySteady(argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The copy workers BENCH_COPY_WORKERS=N asks for in place of the program's own number
// (for choosing it); nothing when it asks for none.
inline std::optional<int> copyWorkersAskedFor()
{
    bool given = false;
    const int workers = qEnvironmentVariableIntValue("BENCH_COPY_WORKERS", &given);
    return given ? std::optional(workers) : std::nullopt;
}

// The texts and the room a run works on, as the program's start-up sets them.
inline void useRoom(const QString &root, const QString &mask)
{
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    TARGET_PATH = root;
    SUB_MASK = mask;
}

// Presses OK in every message box and counts the questions (OK and Cancel); the other
// messages are kept in order. Input boxes keep their default, dialogs are cancelled.
class SilentModal : public platform::Modal {
public:
    int questions = 0;
    QStringList messages;

    int messageBox(const QString &text, const QString &, int flags) override
    {
        if (flags == MB_OKCANCEL)
            ++questions;
        else
            messages << text;
        return IDOK;
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText) override { return defaultText; }
    int execDialog(QDialog &) override { return QDialog::Rejected; }
};

} // namespace bench
