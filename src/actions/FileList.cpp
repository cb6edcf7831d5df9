/*
 * Shows the plain files of one folder in a list view backed by a string list model, which is the
 * only place the names are kept. Showing another folder replaces the model's content, and both
 * name queries read from it.
 */
#include "actions/FileList.h"

#include "actions/FolderListing.h"

#include <QItemSelectionModel>
#include <QStringListModel>

#include <algorithm>

FileList::FileList(QWidget *parent)
    : QListView(parent)
    , m_names(new QStringListModel(this))
{
    setModel(m_names);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Equal rows let the view lay out a folder of 100,000 files without measuring each.
    setUniformItemSizes(true);
}

void FileList::showFolder(const QString &folder)
{
    // Replacing the whole list resets the model, and that also drops the old selection.
    m_names->setStringList(plainFilesOf(folder));
    scrollToTop();
}

QStringList FileList::names() const { return m_names->stringList(); }

QStringList FileList::selectedNames() const
{
    QModelIndexList selected = selectionModel()->selectedRows();
    // The selection model gives no promise of row order, for instance after Ctrl+clicks, so the
    // rows are sorted here.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList names;
    names.reserve(selected.size());
    for (const QModelIndex &index : selected)
        names.append(index.data().toString());
    return names;
}
