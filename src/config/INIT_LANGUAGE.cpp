// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/StartUp.h"

#include "config/TLAN_SEL_FORM.h"
#include "lang/LanguageLocale.h"
#include "lang/TextCatalogue.h"
#include "lang/REGISTER_PROGRAM_TEXTS.h"
#include "platform/ExecutablePath.h"
#include "platform/FileChecks.h"
#include "platform/WholeFile.h"
#include "toolkit/ToolkitTranslations.h"
#include "util/JOIN_PATH.h"
#include "util/MSG_BOX.h"

#include <QDir>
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
    // A pipe, a device or a file of absurd size under the INI file's name is no INI file
    // the program could read: it is reported as a missing one, and never opened.
    if (!platform::isReadableTextFile(INI_NAME)) {
        MSG_BOX(expectedIni + QStringLiteral("\r\n") + GET_TEXT(51), util::kProgramCaption, MB_OK);
        return false;
    }
    // The language step: the program's folder, the teacher's choice, its texts. An empty
    // choice names the folder itself, which cannot be read as a file, so the built-in
    // texts stay.
    PROGRAM_PATH = PROGRAM_PATH.left(PROGRAM_PATH.lastIndexOf(QDir::separator()) + 1);
    LANGUAGE_FILE = SELECT_LANGUAGE(PROGRAM_PATH, QStringLiteral("ENGLISH"));
    LOAD_LANGUAGE_FILE(JOIN_PATH(PROGRAM_PATH, LANGUAGE_FILE), 1000, 2147483647);
    if (const std::optional<QLocale> locale = localeOfTexts())
        toolkit::speakChosenLanguage(*locale);
    return true;
}
