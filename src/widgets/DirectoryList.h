// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory list: one folder, its current folder, shown as the path from the root down
// to it, each folder one step further in, then its own subfolders one step further still.
// It is a plain list, as screen readers read it: one item per folder, no header. The
// teacher opens a subfolder (or a folder on the path) by a double-click or Enter; code
// reads and sets the current folder.

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace widgets {

class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    // Shows nothing until a folder is set.
    explicit DirectoryList(QWidget *parent = nullptr);

    QString currentFolder() const { return m_currentFolder; }

    // Shows `folder` (a full path). False, with nothing changed, when it cannot be opened.
    bool setCurrentFolder(const QString &folder);

signals:
    void currentFolderChanged(const QString &folder);
    // The teacher tried to open a folder that cannot be opened.
    void folderNotOpened(const QString &folder);

protected:
    // Enter opens the current item here rather than pressing the dialog's default button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void openItem(QListWidgetItem *item);
    void addFolder(const QString &name, const QString &path, int depth, bool onThePath);
    void showFolder(const QString &folder, const QStringList &subfolders);

    QString m_currentFolder;
};

} // namespace widgets
