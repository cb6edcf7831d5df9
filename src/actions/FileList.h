#pragma once
// The file list: the plain files of one folder, sorted by name, with extended selection
// (a click selects one file, Shift+click a block, Ctrl+click adds or removes one).

#include <QListView>
#include <QString>
#include <QStringList>

class QStringListModel;

class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    // Reads `folder` and shows its files, none of them selected.
    void showFolder(const QString &folder);

    QStringList names() const;
    // The selected names in the order of the list.
    QStringList selectedNames() const;

private:
    QStringListModel *m_names;
};
