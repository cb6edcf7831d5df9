#include "app/START_UP.h"

#include "lang/LANG95_U.h"
#include "lang/PROGRAM_TEXTS.h"
#include "platform/ExecutablePath.h"
#include "platform/FileChecks.h"
#include "util/TOOLS95.h"

#include <QFileInfo>

QString PROGRAM_PATH;
QString INI_NAME;

namespace {

// The program's path without the extension of its file name, if it has one.
QString withoutExtension(const QString &path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix();
    return suffix.isEmpty() ? path : path.chopped(suffix.size() + 1);
}

} // namespace

bool INIT_LANGUAGE()
{
    REGISTER_BASE_TEXTS();
    REGISTER_PROGRAM_TEXTS();
    PROGRAM_PATH = withoutExtension(platform::executablePath());
    const QString expectedIni = PROGRAM_PATH + QStringLiteral(".INI");
    INI_NAME = platform::findIgnoringCase(expectedIni);
    if (!platform::isExistingFile(INI_NAME)) {
        MSG_BOX(expectedIni + QStringLiteral("\r\n") + GET_TEXT(51), QStringLiteral("TRELVIX"), MB_OK);
        return false;
    }
    // The language step comes here.
    return true;
}
