#pragma once
// The delete-confirmation dialog: the question with the student-folder pattern, a check
// box for the subfolders, No and Yes. Escape answers nothing; Enter presses Yes.

#include <QDialog>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QPushButton;

// The dialog's modal results.
constexpr int kModalResultYes = 6;
constexpr int kModalResultNo = 7;

class TDEL_ACTION_DLG : public QDialog {
    Q_OBJECT
public:
    explicit TDEL_ACTION_DLG(QWidget *parent = nullptr);

    // Puts the question and the student-folder pattern on the label, the pattern broken
    // at path separators, and makes the dialog as tall as the label then needs.
    void showQuestion(const QString &question, const QString &pattern);

    QLabel *LAB_DEL;
    QCheckBox *CB_DEL_SUBDIR;
    QPushButton *BTN_NEIN;
    QPushButton *BTN_JA;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Asks whether to delete all data in the student folders `pattern` names: 0 for No,
// 1 for Yes with the check box cleared, 2 for Yes with it checked. A fresh dialog each
// time, with the box checked.
int ASK_DELETE_MODE(const QString &pattern);
