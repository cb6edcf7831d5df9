// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The directory list: one folder, its current folder, shown as the path from the root down
// to it, then its own subfolders. The teacher opens a subfolder (or a folder on the path)
// by a double-click or Enter; code reads and sets the current folder.

#include <QString>
#include <QStringList>
#include <QTreeWidget>

class DirectoryList : public QTreeWidget {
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
    // Every folder shown is open already: no branch marks to open or close them.
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}

private:
    void openItem(QTreeWidgetItem *item);
    void showFolder(const QString &folder, const QStringList &subfolders);

    QString m_currentFolder;
};
