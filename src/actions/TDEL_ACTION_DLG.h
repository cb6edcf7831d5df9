// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The delete-confirmation dialog: the question with the student-folder pattern, a check
// box for the subfolders, No and Yes, laid out in TDEL_ACTION_DLG.ui. Escape answers
// nothing; Enter presses Yes.

#include "ui_TDEL_ACTION_DLG.h"

#include <QDialog>

class QKeyEvent;

namespace actions {

// The dialog's modal results.
constexpr int kModalResultYes = 6;
constexpr int kModalResultNo = 7;

} // namespace actions

// The controls (LAB_DEL, CB_DEL_SUBDIR, BTN_NEIN, BTN_JA) are the members the form file
// declares.
class TDEL_ACTION_DLG : public QDialog, public Ui::TDEL_ACTION_DLG {
    Q_OBJECT
public:
    explicit TDEL_ACTION_DLG(QWidget *parent = nullptr);

    // Puts the question and the student-folder pattern on the label, the pattern broken
    // at path separators, and makes the dialog as tall as the label then needs.
    void showQuestion(const QString &question, const QString &pattern);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Asks whether to delete all data in the student folders `pattern` names: 0 for No,
// 1 for Yes with the check box cleared, 2 for Yes with it checked. A fresh dialog each
// time, with the box checked.
int ASK_DELETE_MODE(const QString &pattern);
