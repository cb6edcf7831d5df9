// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/StartUp.h"

#include "config/Configuration.h"
#include "lang/TextCatalogue.h"
#include "platform/FileChecks.h"
#include "platform/IniFile.h"
#include "platform/RemovableMedia.h"
#include "util/MSG_BOX.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSourceNameLength = 50;

void tell(const QString &text) { MSG_BOX(text, util::kProgramCaption, MB_OK); }

QString notReachable(const QString &value) { return GET_TEXT(1602) + u'\r' + value; }

// A relative path in the INI file means a path beside the INI file.
QString resolved(const QString &value, const QString &iniName)
{
    if (value.isEmpty() || !QDir::isRelativePath(value))
        return value;
    return QDir::cleanPath(QFileInfo(iniName).absoluteDir().filePath(value));
}

// A [SOURCE] value "name,folder": the name ends at the first comma, the folder keeps any
// later ones. Values without a comma, or with nothing after it, are skipped.
void addSource(const QString &value, const QString &iniName)
{
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0 || comma == value.size() - 1)
        return;
    const QString name = value.left(comma).left(kSourceNameLength);
    const QString folder = value.mid(comma + 1).left(kSourceNameLength);
    config::setSourceFolder(name, resolved(folder, iniName));
}

// Takes a required folder into `folder`: the text `missingText` when the value is empty,
// text 1602 with the value when it is no existing folder.
bool readFolder(const QString &value, const QString &iniName, int missingText, QString &folder)
{
    folder = resolved(value, iniName);
    if (value.isEmpty()) {
        tell(GET_TEXT(missingText));
        return false;
    }
    if (!platform::isExistingFolder(folder)) {
        tell(notReachable(value));
        return false;
    }
    return true;
}

} // namespace

bool READ_CONFIG(const QString &iniName)
{
    SOURCE_LIST.clear();
    const platform::IniFile ini(iniName);
    const auto read = [&ini](const QString &section, const QString &key) {
        return ini.readString(section, key, QString());
    };

    if (!ini.sectionExists(QStringLiteral("TARGET"))) {
        tell(GET_TEXT(1604));
        return false;
    }
    if (!readFolder(read(u"TARGET"_s, u"PATH"_s), iniName, 1604, TARGET_PATH)
        || !readFolder(read(u"HOME"_s, u"PATH"_s), iniName, 1605, HOME_PATH))
        return false;

    const QString zip = read(u"ZIP"_s, u"PROG"_s);
    ZIP_PROG = resolved(zip, iniName);
    if (zip.isEmpty())
        tell(GET_TEXT(1606));
    if (!platform::isExistingFile(ZIP_PROG)) {
        tell(GET_TEXT(1606) + QStringLiteral("\r(") + zip + u')');
        ZIP_PROG.clear();
    }

    config::setSourceFolder(GET_TEXT(1151), HOME_PATH);
    for (int number = 1; number <= 20; ++number)
        addSource(read(u"SOURCE"_s, u"DIR%1"_s.arg(number, 2, 10, QLatin1Char('0'))), iniName);
    config::setSourceFolder(GET_TEXT(1150), platform::removableMediaFolder());

    SUB_MASK = read(u"TARGET"_s, u"SUBMASK"_s);
    if (SUB_MASK.isEmpty())
        SUB_MASK = QStringLiteral("*.*");
    return true;
}
