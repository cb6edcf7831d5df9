// SPDX-License-Identifier: GPL-3.0-or-later
// A school day of lessons in the main window, offscreen, printing the resident memory
// after each lesson. A lesson is what a teacher does in one: the copy button, No to the
// clearing and Cancel in the copy dialog; the delete button, Yes and the message that
// tells the clearing's end; the copy button again, No, all worksheets selected and
// copied, and the message that tells the copy's end. The dialogs and message boxes are
// the real ones, answered by a teacher that presses their buttons as each one opens.
//
// Usage: bench_memory [LESSONS [FOLDER]]
//   LESSONS  how many lessons (default 20)
//   FOLDER   where the room is laid out (default a temporary folder), a share's mount say
// Prints one line per lesson: its number, the resident memory in kB and the change since
// the lesson before, and the threads alive then. Exits with 1 when a lesson did not go as the teacher meant.
// BENCH_MEMORY_END_AT_ONCE=1 ends the program right after the last lesson, for heaptrack.

#include "BenchDriver.h"
#include "actions/TCOPY_ACTION_DLG.h"
#include "actions/TDEL_ACTION_DLG.h"
#include "app/TCOPY_MAIN.h"
#include "lang/TextCatalogue.h"
#include "platform/ExecutablePath.h"
#include "toolkit/ClassicLook.h"
#include "toolkit/PaintingThreads.h"
#include "toolkit/ToolkitTranslations.h"
#include "widgets/FileList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

constexpr int kStudents = 30;
constexpr int kTeacherSubfolders = 12;

void writeFile(const QString &path, qsizetype size)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(size, 'w'));
}

// The program's folder with its INI, a room of student folders with some work in each,
// and the teacher's folder of three worksheets and a few subfolders, as the copy dialog
// shows them.
void layOutRoom(const QString &folder)
{
    for (int student = 1; student <= kStudents; ++student) {
        const QString pc = QStringLiteral("%1/room/PC%2").arg(folder).arg(student, 2, 10, QChar(u'0'));
        writeFile(pc + QStringLiteral("/essay.txt"), 2000);
        writeFile(pc + QStringLiteral("/drafts/first.txt"), 500);
    }
    const QString teacher = folder + QStringLiteral("/teacher");
    writeFile(teacher + QStringLiteral("/worksheet.pdf"), 600 * 1000);
    writeFile(teacher + QStringLiteral("/exercise.odt"), 150 * 1000);
    writeFile(teacher + QStringLiteral("/notes.txt"), 5 * 1000);
    for (int subfolder = 1; subfolder <= kTeacherSubfolders; ++subfolder)
        QDir().mkpath(QStringLiteral("%1/unit %2").arg(teacher).arg(subfolder));
    // The archiver need only be there: the lessons collect nothing.
    writeFile(folder + QStringLiteral("/program/trelvix-zip"), 0);
    QFile ini(folder + QStringLiteral("/program/trelvix.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the INI file");
    ini.write("[TARGET]\nPATH=" + (folder + QStringLiteral("/room")).toUtf8() + "\nSUBMASK=PC*\n[HOME]\nPATH="
              + teacher.toUtf8() + "\n[ZIP]\nPROG=trelvix-zip\n");
    platform::setExecutablePath(folder + QStringLiteral("/program/trelvix"));
}

// Answers every modal window as it opens, from what the lesson has in store for it.
class Teacher : public QObject {
public:
    std::deque<bool> deleteAnswers; // Yes or No in the delete question
    std::deque<bool> copyAnswers;   // copy all, or Cancel, in the copy dialog
    QStringList messages;           // what the message boxes said
    bool surprised = false;         // a window opened that the lesson did not expect

    Teacher()
    {
        connect(&m_look, &QTimer::timeout, this, &Teacher::answer);
        m_look.start(2);
    }

private:
    // A button is pressed from the event loop, not from here: what it opens has a loop of its
    // own, and the look for the next window must go on inside it.
    static void press(QAbstractButton *button) { QTimer::singleShot(0, button, &QAbstractButton::click); }

    void answer()
    {
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown || shown == m_answered)
            return;
        m_answered = shown;
        if (auto *question = qobject_cast<TDEL_ACTION_DLG *>(shown))
            press(takeAnswer(deleteAnswers) ? question->BTN_JA : question->BTN_NEIN);
        else if (auto *dialog = qobject_cast<TCOPY_ACTION_DLG *>(shown))
            answerCopy(*dialog);
        else if (auto *box = qobject_cast<QMessageBox *>(shown)) {
            messages << box->text();
            press(box->defaultButton());
        } else {
            surprised = true;
            shown->close();
        }
    }

    void answerCopy(TCOPY_ACTION_DLG &dialog)
    {
        if (!takeAnswer(copyAnswers)) {
            press(dialog.BTN_CANCEL);
            return;
        }
        dialog.BTN_SELALL->click();
        press(dialog.BTN_COPY);
    }

    bool takeAnswer(std::deque<bool> &answers)
    {
        if (answers.empty()) {
            surprised = true;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    QTimer m_look;
    QPointer<QWidget> m_answered;
};

// What the lesson left behind is released: windows closed in the lesson are deleted
// later, from the event loop.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

bool runLesson(TCOPY_MAIN &window, Teacher &teacher)
{
    teacher.messages.clear();
    teacher.deleteAnswers = {false};
    teacher.copyAnswers = {false};
    window.BTN_COPY->click();
    teacher.deleteAnswers = {true};
    window.BTN_DEL->click();
    teacher.deleteAnswers = {false};
    teacher.copyAnswers = {true};
    window.BTN_COPY->click();
    settle();
    return !teacher.surprised && teacher.deleteAnswers.empty() && teacher.copyAnswers.empty()
        && teacher.messages == QStringList{GET_TEXT(1502), GET_TEXT(1503)};
}

// The resident memory in kB, as the system's process monitor shows it, and its two parts:
// the process's own (the heap, the stacks) and the pages of the files it maps (its
// libraries, the fonts), which are read in as they are first used. Beside it the threads
// alive: each keeps a stack and its own heap of the C library, in use again by the
// threads started later.
struct Resident {
    long total = -1;
    long own = -1;
    long files = -1;
    long threads = -1;
};

Resident resident()
{
    Resident now;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return now;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        if (fields.at(0) == "VmRSS:")
            now.total = fields.at(1).toLong();
        else if (fields.at(0) == "RssAnon:")
            now.own = fields.at(1).toLong();
        else if (fields.at(0) == "RssFile:")
            now.files = fields.at(1).toLong();
        else if (fields.at(0) == "Threads:")
            now.threads = fields.at(1).toLong();
    }
    return now;
}

void printResident(const char *lesson, const Resident &now, const Resident &before)
{
    std::printf("%-8s %10ld %+8ld %10ld %+8ld %10ld %8ld\n", lesson, now.total, now.total - before.total, now.own,
                now.own - before.own, now.files, now.threads);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    bench::startAsTheProgram(argv);
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    bool isNumber = true;
    const int lessons = arguments.isEmpty() ? 20 : arguments.at(0).toInt(&isNumber);
    if (!isNumber || lessons < 1 || arguments.size() > 2) {
        std::fputs("usage: bench_memory [LESSONS [FOLDER]]\n", stderr);
        return 2;
    }
    QTemporaryDir temporary(arguments.size() > 1 ? arguments.at(1) + QStringLiteral("/lessons-XXXXXX")
                                                 : QDir::tempPath() + QStringLiteral("/lessons-XXXXXX"));
    if (!temporary.isValid()) {
        std::fputs("cannot make the room's folder\n", stderr);
        return 2;
    }
    layOutRoom(temporary.path());

    // The program's own set-up, as it starts.
    toolkit::installToolkitTranslations();
    toolkit::applyClassicLook();
    toolkit::keepPaintingThreads();
    Teacher teacher;
    TCOPY_MAIN window;
    if (window.terminationRequested() || !teacher.messages.isEmpty()) {
        std::fprintf(stderr, "the program did not start on the room: %s\n", qPrintable(teacher.messages.join(u'|')));
        return 1;
    }
    window.show();
    settle();
    std::printf("%-8s %10s %8s %10s %8s %10s %8s\n", "lesson", "RSS (kB)", "change", "own (kB)", "change", "files (kB)",
                "threads");
    const Resident atStart = resident();
    printResident("start", atStart, atStart);
    Resident before = atStart;
    Resident afterFirst;
    for (int lesson = 1; lesson <= lessons; ++lesson) {
        if (!runLesson(window, teacher)) {
            std::fprintf(stderr, "lesson %d did not go as meant; told: %s\n", lesson,
                         qPrintable(teacher.messages.join(u'|')));
            return 1;
        }
        const Resident now = resident();
        printResident(QByteArray::number(lesson).constData(), now, before);
        before = now;
        if (lesson == 1)
            afterFirst = now;
    }
    if (lessons > 1) {
        const int counted = lessons - 1;
        std::printf("after the first lesson, in %d lessons: RSS %+ld kB (%+.1f a lesson), own %+ld kB (%+.1f a lesson)\n",
                    counted, before.total - afterFirst.total, double(before.total - afterFirst.total) / counted,
                    before.own - afterFirst.own, double(before.own - afterFirst.own) / counted);
    }
    // For heaptrack: ended here, without releasing anything, everything the program still
    // holds counts as leaked, and two runs of different lengths can be compared.
    std::fflush(stdout);
    if (qEnvironmentVariableIsSet("BENCH_MEMORY_END_AT_ONCE")) {
        temporary.remove();
        std::_Exit(0);
    }
    return 0;
}
