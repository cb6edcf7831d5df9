// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The copy dialog: one tab per copy source, the source folder in a directory list and its
// files in a file list; the teacher selects files and copies them into every student
// folder. Laid out in TCOPY_ACTION_DLG.ui; created afresh for each copy action.

#include "ui_TCOPY_ACTION_DLG.h"

#include <QDialog>

// The controls (TAB_SOURCES, SOURCE_DIRLIST, SOURCE_FILELIST, BTN_SELNIX, BTN_SELALL,
// BTN_COPY, BTN_CANCEL) are the members the form file declares.
class TCOPY_ACTION_DLG : public QDialog, public Ui::TCOPY_ACTION_DLG {
    Q_OBJECT
public:
    // Runs FormCreate: captions, one tab per SOURCE_LIST entry, the first tab shown.
    explicit TCOPY_ACTION_DLG(QWidget *parent = nullptr);

public slots:
    void TAB_SOURCESChange();
    void BTN_SELALLClick();
    void BTN_SELNIXClick();
    void BTN_COPYClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void FormCreate();
    void tellNotOpened(const QString &folder);
};

// Shows a new copy dialog modally and releases it; IDOK after BTN_COPY (the copy run has
// been made), IDCANCEL after BTN_CANCEL.
int RUN_COPY_DIALOG();
