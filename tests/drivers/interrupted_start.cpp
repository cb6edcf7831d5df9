// SPDX-License-Identifier: GPL-3.0-or-later
// The program as the teacher starts it, on the room whose program path is given, with
// the toolkit's real questions: the language window where there are language files, the
// message about a missing INI file where there is none. Prints "open" once the first of
// them is on screen, so that another process can end the program meanwhile.
//
// Usage: interrupted_start PROGRAM_PATH

#include "app/Program.h"
#include "platform/ExecutablePath.h"
#include "platform/Modal.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// The Modal in force, told apart by a line on standard output once its window is open.
class AnnouncingModal : public platform::Modal {
public:
    AnnouncingModal() { platform::setModal(this); }
    ~AnnouncingModal() override { platform::setModal(nullptr); }
    AnnouncingModal(const AnnouncingModal &) = delete;
    AnnouncingModal &operator=(const AnnouncingModal &) = delete;

    int messageBox(const QString &text, const QString &caption, int flags) override
    {
        announceOnceOpen();
        return m_real.messageBox(text, caption, flags);
    }
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultText) override
    {
        announceOnceOpen();
        return m_real.inputBox(caption, prompt, defaultText);
    }
    int execDialog(QDialog &dialog) override
    {
        announceOnceOpen();
        return m_real.execDialog(dialog);
    }

private:
    // Told from the question's own event loop, which runs once its window is shown.
    static void announceOnceOpen()
    {
        QTimer::singleShot(0, [] {
            std::puts("open");
            std::fflush(stdout);
        });
    }

    platform::Modal &m_real = platform::modal();
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    platform::setExecutablePath(QString::fromLocal8Bit(argv[1]));
    const AnnouncingModal modal;
    return app::runProgram();
}
