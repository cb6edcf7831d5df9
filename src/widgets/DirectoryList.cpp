// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DirectoryList.h"

#include "widgets/FolderListing.h"
#include "util/JOIN_PATH.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyle>

namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

DirectoryList::DirectoryList(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(12);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &DirectoryList::openItem);
}

bool DirectoryList::setCurrentFolder(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    const QString cleaned = QDir::cleanPath(folder);
    const std::optional<QStringList> subfolders = subfoldersOf(cleaned);
    if (!subfolders)
        return false;
    showFolder(cleaned, *subfolders);
    emit currentFolderChanged(m_currentFolder);
    return true;
}

void DirectoryList::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        openItem(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void DirectoryList::openItem(QTreeWidgetItem *item)
{
    const QString folder = item->data(0, kPathRole).toString();
    if (folder != m_currentFolder && !setCurrentFolder(folder))
        emit folderNotOpened(folder);
}

// One item per folder on the path, each the child of the one above, with the subfolders
// as children of the current folder's item; so the tree indents each level once.
void DirectoryList::showFolder(const QString &folder, const QStringList &subfolders)
{
    clear();
    m_currentFolder = folder;
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    auto *pathItem = new QTreeWidgetItem(this, {QDir::rootPath()});
    pathItem->setData(0, kPathRole, QDir::rootPath());
    pathItem->setIcon(0, openIcon);
    QString path = QDir::rootPath();
    for (const QString &name : folder.split(u'/', Qt::SkipEmptyParts)) {
        path = JOIN_PATH(path, name);
        pathItem = new QTreeWidgetItem(pathItem, {oneLineName(name)});
        pathItem->setData(0, kPathRole, path);
        pathItem->setIcon(0, openIcon);
    }
    for (const QString &name : subfolders) {
        auto *item = new QTreeWidgetItem(pathItem, {oneLineName(name)});
        item->setData(0, kPathRole, JOIN_PATH(folder, name));
        item->setIcon(0, closedIcon);
    }
    expandAll();
    setCurrentItem(pathItem);
    scrollToItem(pathItem);
}
