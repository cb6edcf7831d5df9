// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: a question, four big action buttons, the exit button and the
// copyright line, laid out in TCOPY_MAIN.ui (designed at 577 x 435 pixels with the classic
// frame of 4 pixels a side and a 19-pixel title bar, which leaves its 569 x 408).
// Start-up runs in its creation; the buttons hand over to the actions.

#include "ui_TCOPY_MAIN.h"

#include <QString>
#include <QWidget>

// The controls (BTN_EXIT, LAB_ACTION, GroupBox1, BTN_DEL, BTN_COPY, BTN_EINSAMMELN,
// BTN_AUSTEILEN, LAB_COPYRIGHT) are the members the form file declares.
class TCOPY_MAIN : public QWidget, public Ui::TCOPY_MAIN {
    Q_OBJECT
public:
    // Runs FormCreate: start-up with its messages.
    explicit TCOPY_MAIN(QWidget *parent = nullptr);
    ~TCOPY_MAIN() override; // runs FormDestroy

    // True when start-up failed and the program must end without the window being used.
    bool terminationRequested() const { return m_terminationRequested; }

    bool READ_CONFIG();
    void SET_MAIN_CAPTIONS();
    void DELETE_STUDENT_DATA(bool with_subfolders);
    void CLEAR_DIR(const QString &folder, bool with_subfolders);

public slots:
    void BTN_EXITClick();
    void BTN_DELClick();
    void BTN_COPYClick();
    void BTN_EINSAMMELNClick();
    void BTN_AUSTEILENClick();

private:
    void connectControls();
    void FormCreate();
    void FormDestroy();

    bool m_terminationRequested = false;
};
