// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window the teacher chooses in what goes back: the students' folders in the archive,
// each with its files, all checked at first; the room they go back into; whether files the
// students changed after the collection are replaced too.

#include "zip/HandBack.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QTreeWidget;

namespace archiver {

class HandBackWindow : public QDialog {
    Q_OBJECT
public:
    // Lists the entries of `archive`; `room` is shown as the folder they go back into.
    HandBackWindow(const HandBackArchive &archive, const QString &archiveName, const QString &room,
                   QWidget *parent = nullptr);

    // The entries checked when the window was closed.
    EntryChoice choice() const;
    bool replaceNewer() const;

    QTreeWidget *tree() const { return m_tree; }

private:
    void takeChoice();

    QTreeWidget *m_tree;
    QCheckBox *m_replaceNewer;
    std::shared_ptr<std::vector<bool>> m_chosen; // by entry index
};

} // namespace archiver
