// Clears the student folders of a room the way the delete button does, without a window:
//
//     bench_clear ROOT MASK MODE        MODE 1: files only, 2: files and subfolders
//
// The completion message goes to a silent answerer; the exit status is 0 when it was
// text 1502 (everything went) and 1 otherwise, with the message on standard error.

#include "actions/DELETE_STUDENT_DATA.h"
#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "toolkit/Modal.h"
#include "platform/NativeName.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

// Answers every question at once and keeps the last message.
class SilentModal : public platform::Modal {
public:
    int messageBox(const QString &text, const QString &, int) override
    {
        lastMessage = text;
        return 1;
    }
    QString inputBox(const QString &, const QString &, const QString &defaultText) override { return defaultText; }
    int execDialog(QDialog &) override { return 0; }

    QString lastMessage;
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 || (std::strcmp(argv[3], "1") != 0 && std::strcmp(argv[3], "2") != 0)) {
        std::fprintf(stderr, "usage: bench_clear ROOT MASK MODE   (MODE 1: files only, 2: files and subfolders)\n");
        return 2;
    }
    const QString root = platform::fromNativeName(argv[1]);
    const QString mask = platform::fromNativeName(argv[2]);
    const bool withSubfolders = std::strcmp(argv[3], "2") == 0;

    // The wait cursor needs a GUI application, but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    TARGET_PATH = root;
    SUB_MASK = mask;

    SilentModal modal;
    platform::setModal(&modal);
    DELETE_STUDENT_DATA(withSubfolders);
    platform::setModal(nullptr);

    if (modal.lastMessage == GET_TEXT(1502))
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(platform::normalizeLineBreaks(modal.lastMessage)));
    return 1;
}
