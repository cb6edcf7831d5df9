#pragma once
// The small window of a long run over the student folders: how many are done of how many,
// and which one is being worked on, in the interface language. It has no buttons: a
// clearing cannot be cancelled, and a copy is cancelled at its failure question.

#include "actions/FolderProgress.h"

#include <QDialog>

class QLabel;

class ProgressWindow : public QDialog {
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    // Shows `state` (text 1520 with the numbers, text 1521 with the folder's name).
    void showState(const FolderProgress::State &state);

    QLabel *LAB_PROGRESS_COUNT;
    QLabel *LAB_PROGRESS_FOLDER;
};
