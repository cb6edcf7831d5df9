// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small window of a long run over the student folders, laid out in ProgressWindow.ui:
// how many are done of how many, in words and as a bar, which one is being worked on, in
// the interface language, and a Cancel button (also Escape) that stops the run.

#include "actions/FolderProgress.h"
#include "ui_ProgressWindow.h"

#include <QDialog>

#include <functional>

namespace actions {

// The lines (LAB_PROGRESS_COUNT, BAR_PROGRESS_COUNT, LAB_PROGRESS_FOLDER) are the members the
// form file declares, in a sunken panel that keeps the window apart from the main window
// under it also where the desktop draws no frame; BTN_CANCEL stands below it.
class ProgressWindow : public QDialog, public Ui::ProgressWindow {
public:
    // `cancel` is called when the teacher cancels; the window stays until the run ends.
    explicit ProgressWindow(QWidget *parent, std::function<void()> cancel);

    // Shows `state` (text 1520 with the numbers, text 1521 with the folder's name).
    void showState(const FolderProgress::State &state);

    // Escape and the Cancel button cancel the run; the window does not close for it.
    void reject() override;

private:
    const std::function<void()> m_cancel;
};

} // namespace actions
