#pragma once
// The copy dialog: one tab per copy source, the source folder in a directory list and its
// files in a file list; the teacher selects files and copies them into every student
// folder. Created afresh for each copy action.

#include <QDialog>

class DirectoryList;
class FileList;
class QPushButton;
class TabControl;

class TCOPY_ACTION_DLG : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate: captions, one tab per SOURCE_LIST entry, the first tab shown.
    explicit TCOPY_ACTION_DLG(QWidget *parent = nullptr);

    TabControl *TAB_SOURCES;
    DirectoryList *SOURCE_DIRLIST;
    FileList *SOURCE_FILELIST;
    QPushButton *BTN_SELNIX;
    QPushButton *BTN_SELALL;
    QPushButton *BTN_COPY;
    QPushButton *BTN_CANCEL;

public slots:
    void TAB_SOURCESChange();
    void BTN_SELALLClick();
    void BTN_SELNIXClick();
    void BTN_COPYClick();

private:
    void createControls();
    void FormCreate();
    void tellNotOpened(const QString &folder);
};

// Shows a new copy dialog modally and releases it; IDOK after BTN_COPY (the copy run has
// been made), IDCANCEL after BTN_CANCEL.
int RUN_COPY_DIALOG();
