// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/DirectoryList.h"

#include "widgets/FolderIcon.h"
#include "widgets/FolderListing.h"
#include "util/JOIN_PATH.h"

#include <QDir>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace widgets {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kStep = 12; // how far each folder stands in from the one above it

// Draws each folder as far in as its depth.
class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves, the right one stays: a folder at depth 3 starts 36 pixels in.
        indented.rect.setLeft(option.rect.left() + indentOf(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(indentOf(index), 0);
    }

private:
    static int indentOf(const QModelIndex &index) { return index.data(kDepthRole).toInt() * kStep; }
};

} // namespace

DirectoryList::DirectoryList(QWidget *parent)
    : QListWidget(parent)
{
    setItemDelegate(new IndentingDelegate(this));
    // Small icons, as lists of names have them, rather than a list view's large ones.
    setIconSize(QSize(16, 16));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirectoryList::openItem);
}

bool DirectoryList::setCurrentFolder(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return false;
    // Cleaned so that the split in showFolder meets no "." or ".." as a folder name: "/a/../b/"
    // becomes "/b".
    const QString cleaned = QDir::cleanPath(folder);
    // Listed before anything changes, so a folder that cannot be read leaves the rows and
    // m_currentFolder as they were.
    const std::optional<QStringList> subfolders = subfoldersOf(cleaned);
    if (!subfolders)
        return false;
    showFolder(cleaned, *subfolders);
    // Sent after the rows and m_currentFolder are in place, so a slot that reads them finds the
    // new folder.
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
    QListWidget::keyPressEvent(event);
}

void DirectoryList::openItem(QListWidgetItem *item)
{
    // Taken out of the item first, because a successful setCurrentFolder clears the list and
    // deletes `item` with it.
    const QString folder = item->data(kPathRole).toString();
    if (folder != m_currentFolder && !setCurrentFolder(folder))
        emit folderNotOpened(folder);
}

void DirectoryList::addFolder(const QString &name, const QString &path, int depth, bool onThePath)
{
    // Giving the list as parent appends the item, so the order of the addFolder calls is the order
    // of the rows.
    auto *item = new QListWidgetItem(folderIcon(onThePath ? FolderLook::Open : FolderLook::Closed), name, this);
    // The row's text may differ from the real name after oneLineName, so opening goes by this
    // path.
    item->setData(kPathRole, path);
    item->setData(kDepthRole, depth);
}

void DirectoryList::showFolder(const QString &folder, const QStringList &subfolders)
{
    clear();
    m_currentFolder = folder;
    addFolder(QDir::rootPath(), QDir::rootPath(), 0, true);
    QString path = QDir::rootPath();
    // For "/home/ann" the root stands at depth 0, "home" at 1 and "ann" at 2; the subfolders of
    // "ann" then get 3.
    int depth = 0;
    for (const QString &name : folder.split(u'/', Qt::SkipEmptyParts)) {
        path = JOIN_PATH(path, name);
        addFolder(oneLineName(name), path, ++depth, true);
    }
    // The last row is the folder itself only until its subfolders are appended, so it is picked up
    // here; for the root folder it is the root's row.
    QListWidgetItem *current = item(count() - 1);
    for (const QString &name : subfolders)
        addFolder(oneLineName(name), JOIN_PATH(folder, name), depth + 1, false);
    setCurrentItem(current);
    scrollToItem(current);
}

} // namespace widgets
