// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBackWindow.h"

#include "zip/ZipTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

// Shows an archive's entries as a tree of check boxes and turns the boxes into a predicate for the
// run. The constructor walks the archive once and stores each entry's index under this role on its
// item. Accepting the dialog copies the check states into a vector of flags by that index, which
// the predicate from choice() shares. Until then every flag is true.
constexpr int kIndexRole = Qt::UserRole;

QTreeWidgetItem *checkedItem(const QString &text)
{
    auto *item = new QTreeWidgetItem(QStringList{text});
    // The tristate flag ties a folder to its files: checking or clearing the folder does the same
    // to all below it, and a mixed folder shows as partly checked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
    item->setCheckState(0, Qt::Checked);
    return item;
}

} // namespace

HandBackWindow::HandBackWindow(const HandBackArchive &archive, const QString &archiveName, const QString &room,
                               QWidget *parent)
    : QDialog(parent)
    , m_tree(new QTreeWidget)
    , m_replaceNewer(new QCheckBox(ZipText::tr("Also &replace files the students changed after the collection")))
    , m_chosen(std::make_shared<std::vector<bool>>(archive.count(), true))
{
    setObjectName(u"handBack"_s);
    setWindowTitle(ZipText::tr("Hand back into the room"));
    auto *heading = new QLabel(ZipText::tr("Hand the checked files of %1 back into the student folders of %2:")
                                   .arg(archiveName, room));
    heading->setWordWrap(true);
    // Keeps an archive or folder name that contains markup from being rendered as rich text.
    heading->setTextFormat(Qt::PlainText);
    m_tree->setObjectName(u"entries"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setUniformRowHeights(true);
    heading->setBuddy(m_tree);
    m_replaceNewer->setObjectName(u"replaceNewer"_s);

    // One item per student folder, with its files below it, each in the order of names.
    QHash<QString, QTreeWidgetItem *> folders;
    QList<QTreeWidgetItem *> topLevel;
    // Ascending order matters: asking for an earlier index makes the archive start its directory
    // again from the beginning.
    for (std::uint64_t index = 0; index < archive.count(); ++index) {
        const HandBackEntry entry = archive.entry(index);
        // Folder entries get no item, so their flags stay true. Entries refused for other reasons
        // are still listed.
        if (entry.refusal == EntryRefusal::Folder)
            continue;
        // Only the first slash splits the name: "Ann/week1/a.txt" becomes "week1/a.txt" below the
        // folder "Ann", while "a.txt" stands at the top level.
        const qsizetype slash = entry.name.indexOf(u'/');
        QTreeWidgetItem *item = checkedItem(slash < 0 ? entry.name : entry.name.mid(slash + 1));
        item->setData(0, kIndexRole, QVariant::fromValue(quint64(index)));
        if (slash < 0) {
            topLevel.append(item);
            continue;
        }
        // A reference into the hash, null for a folder not met before, so the assignment below
        // also records the new item for later entries.
        QTreeWidgetItem *&folder = folders[entry.name.left(slash)];
        if (!folder) {
            folder = checkedItem(entry.name.left(slash));
            topLevel.append(folder);
        }
        folder->addChild(item);
    }
    m_tree->addTopLevelItems(topLevel);
    m_tree->sortItems(0, Qt::AscendingOrder);

    auto *buttons = new QDialogButtonBox;
    QPushButton *handBack = buttons->addButton(ZipText::tr("&Hand back"), QDialogButtonBox::AcceptRole);
    handBack->setObjectName(u"handBackButton"_s);
    handBack->setDefault(true);
    buttons->addButton(ZipText::tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(u"cancelButton"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The flags must be up to date before accept() ends exec(), as the caller asks for the
        // choice right after.
        takeChoice();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_replaceNewer);
    layout->addWidget(buttons);
    resize(560, 480);
}

void HandBackWindow::takeChoice()
{
    for (QTreeWidgetItemIterator item(m_tree); *item; ++item) {
        const QVariant index = (*item)->data(0, kIndexRole);
        // Folder items carry no index and are passed over; sorting has moved the items, so the
        // stored index alone leads back to the entry.
        if (index.isValid())
            (*m_chosen)[index.value<quint64>()] = (*item)->checkState(0) == Qt::Checked;
    }
}

EntryChoice HandBackWindow::choice() const
{
    // Captures the shared flags rather than the window. An index past their end counts as chosen.
    return [chosen = m_chosen](const HandBackEntry &entry) {
        return entry.index >= chosen->size() || chosen->at(entry.index);
    };
}

bool HandBackWindow::replaceNewer() const { return m_replaceNewer->isChecked(); }

} // namespace archiver
