// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The collect dialog, which holds the save dialog the archive is chosen in.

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
