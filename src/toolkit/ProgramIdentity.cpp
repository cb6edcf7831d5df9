// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ProgramIdentity.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>

namespace toolkit {

QString programId() { return QStringLiteral(TRELVIX_ID); }

void presentAsTrelvix()
{
    QCoreApplication::setApplicationName(programId());
    QGuiApplication::setDesktopFileName(programId());
    // The sizes drawn from the icon's picture at build time: the toolkit reads no SVG
    // without a plugin the program would depend on for this alone.
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &file : sizes.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(sizes.filePath(file));
    QGuiApplication::setWindowIcon(icon);
}

} // namespace toolkit
