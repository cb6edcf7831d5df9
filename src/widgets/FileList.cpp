// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FileList.h"

#include "widgets/FolderListing.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QStringListModel>
#include <QToolTip>

#include <algorithm>

namespace widgets {

namespace {

// The names as they are (the edit role), each displayed on one line.
class FileNames : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only what is displayed is altered; the edit role still gives the real name, which
        // selectedNames relies on.
        if (role == Qt::DisplayRole)
            return oneLineName(QStringListModel::data(index, Qt::EditRole).toString());
        return QStringListModel::data(index, role);
    }
};

} // namespace

FileList::FileList(QWidget *parent)
    : QListView(parent)
    , m_names(new FileNames(this))
{
    setModel(m_names);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Equal rows let the view lay out a folder of 100,000 files without measuring each.
    setUniformItemSizes(true);
}

void FileList::showFolder(const QString &folder)
{
    // Setting the list resets the model, which also drops the selection made in the folder before.
    m_names->setStringList(plainFilesOf(folder));
    scrollToTop();
}

QStringList FileList::names() const { return m_names->stringList(); }

QStringList FileList::selectedNames() const
{
    QModelIndexList selected = selectionModel()->selectedRows();
    // The selection model lists rows by how they were selected: picking row 5 and then row 2 must
    // still give 2 before 5.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList names;
    names.reserve(selected.size());
    for (const QModelIndex &index : selected)
        names.append(index.data(Qt::EditRole).toString());
    return names;
}

bool FileList::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = indexAt(help->pos());
    if (index.isValid() && !showsWhole(index))
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), visualRect(index));
    else
        QToolTip::hideText();
    // Handled here in both cases, so the view's own tooltip code does not run as well.
    return true;
}

// Compares the width the delegate needs for the row with the part of the row inside the viewport.
// A name needing 300 pixels with 200 in view is cut off and gets a tooltip; a row scrolled partly
// out sideways counts as cut off too.
bool FileList::showsWhole(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    // Filled in by the view, so that the delegate measures with the view's own font and settings.
    initViewItemOption(&option);
    const int needed = itemDelegateForIndex(index)->sizeHint(option, index).width();
    return visualRect(index).intersected(viewport()->rect()).width() >= needed;
}

} // namespace widgets
