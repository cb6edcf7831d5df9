// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file list: the plain files of one folder, sorted by name, with extended selection
// (a click selects one file, Shift+click a block, Ctrl+click adds or removes one). Each
// name is shown on one line; a name too long for the list shows whole as a tooltip.

#include <QListView>
#include <QString>
#include <QStringList>

class QStringListModel;

namespace widgets {

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    // Reads `folder` and shows its files, none of them selected.
    void showFolder(const QString &folder);

    // The names as they are on disk, whatever the list shows of them.
    QStringList names() const;
    // The selected names in the order of the list.
    QStringList selectedNames() const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    // Whether the item's text fits into the part of its row that can be seen.
    bool showsWhole(const QModelIndex &index) const;

    QStringListModel *m_names;
};

} // namespace widgets
