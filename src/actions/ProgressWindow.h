// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small window of a long run over the student folders, laid out in ProgressWindow.ui:
// how many are done of how many, and which one is being worked on, in the interface
// language. It has no buttons: a clearing cannot be cancelled, and a copy is cancelled at
// its failure question.

#include "actions/FolderProgress.h"
#include "ui_ProgressWindow.h"

#include <QDialog>

// The two lines (LAB_PROGRESS_COUNT, LAB_PROGRESS_FOLDER) are the members the form file
// declares, in a sunken panel that keeps the window apart from the main window under it
// also where the desktop draws no frame.
class ProgressWindow : public QDialog, public Ui::ProgressWindow {
public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    // Shows `state` (text 1520 with the numbers, text 1521 with the folder's name).
    void showState(const FolderProgress::State &state);
};
