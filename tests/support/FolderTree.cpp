// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/FolderTree.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

// Walks a folder recursively and turns each entry into one line of text, so that two trees compare
// as sorted string lists. The walk marks folders with a trailing slash, and the formatting relies
// on that mark to avoid opening them as files.
QString describe(const QFileInfo &info, const QString &name, TreeDetail detail)
{
    switch (detail) {
    case TreeDetail::Names:
        return name;
    case TreeDetail::Contents: {
        if (name.endsWith(u'/'))
            return name;
        QFile file(info.filePath());
        // A file that cannot be opened becomes "name=?" instead of ending the walk.
        return name + u'=' + QString::fromUtf8(file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    case TreeDetail::SizesAndTimes:
        return QStringLiteral("%1 %2 %3").arg(name).arg(info.size()).arg(info.lastModified().toString(Qt::ISODateWithMs));
    }
    return name;
}

} // namespace

QStringList folderTree(const QString &folder, TreeDetail detail)
{
    const QDir top(folder);
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = top.relativeFilePath(info.filePath());
        // isDir() follows links, so a link to a folder is ruled out separately and gets no slash.
        entries.append(describe(info, info.isDir() && !info.isSymLink() ? name + u'/' : name, detail));
    }
    entries.sort();
    return entries;
}
