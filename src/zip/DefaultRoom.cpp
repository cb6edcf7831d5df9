// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/DefaultRoom.h"

#include "platform/ExecutablePath.h"
#include "platform/FileChecks.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace archiver {

// Looks for the INI file beside the executable, not in the working directory, and resolves a
// relative room against that file's folder.
QString defaultRoom()
{
    const QDir programFolder = QFileInfo(platform::executablePath()).absoluteDir();
    const QString iniName = platform::findIgnoringCase(programFolder.filePath(u"trelvix.INI"_s));
    const QString room = platform::IniFile(iniName).readString(u"TARGET"_s, u"PATH"_s, QString());
    // Empty is tested first: QDir counts it as relative, and the join below would yield the INI
    // file's own folder.
    if (room.isEmpty() || !QDir::isRelativePath(room))
        return room;
    return QDir::cleanPath(QFileInfo(iniName).absoluteDir().filePath(room));
}

} // namespace archiver
