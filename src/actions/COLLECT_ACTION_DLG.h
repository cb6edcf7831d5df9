#pragma once
// Collecting student work: the teacher names a file mask and an archive, and the archiver
// is started over the root of the student folders and every folder below it.

#include <QFileDialog>
#include <QString>
#include <QWidget>

#include <optional>

// The collect dialog: created once at start-up and never shown itself. It holds the save
// dialog for the whole run, so that the archive chosen last is offered at the next collect.
class TCOLLECT_ACTION_DLG : public QWidget {
    Q_OBJECT
public:
    explicit TCOLLECT_ACTION_DLG(QWidget *parent = nullptr); // becomes COLLECT_ACTION_DLG
    ~TCOLLECT_ACTION_DLG() override;

    // Shows SaveDialog1 with that title, opening in `initialFolder` unless an archive was
    // chosen before (then in that archive's folder, with its name filled in). The chosen
    // full file name, or nothing when the teacher cancelled.
    std::optional<QString> chooseArchive(const QString &title, const QString &initialFolder);

    // Without a parent widget: the form is never on screen, so the dialog places itself
    // over the window it is opened from.
    QFileDialog SaveDialog1;

private:
    QString m_chosenArchive; // as the teacher chose it, without an appended ".zip"
};

// The collect dialog created at start-up (the one constructed last).
extern TCOLLECT_ACTION_DLG *COLLECT_ACTION_DLG;

// What COLLECT_WORK reports.
constexpr int COLLECT_CANCELLED = 0;
constexpr int COLLECT_NOT_STARTED = 1; // the archiver could not be started
constexpr int COLLECT_STARTED = 3;

// Asks for the mask and the archive and starts the archiver without waiting for it.
int COLLECT_WORK();

// The archive name the archiver is given: `chosen` itself when it has five or more
// characters and ends in ".zip" in any letter case, else `chosen` + ".zip".
QString WITH_ZIP_EXTENSION(const QString &chosen);

// What the teacher is told after COLLECT_WORK returned `result`.
QString COLLECT_RESULT_MESSAGE(int result);
