#include "config/Configuration.h"

QString TARGET_PATH;
QString SUB_MASK;
QString HOME_PATH;
QString ZIP_PROG;
int LAST_TAB = 0;
platform::StringList SOURCE_LIST;

void setSourceFolder(const QString &name, const QString &folder)
{
    const QString line = name + u'=' + folder;
    const int index = SOURCE_LIST.indexOfName(name);
    if (index >= 0)
        SOURCE_LIST.replace(index, line);
    else
        SOURCE_LIST.append(line);
}

void resetConfig()
{
    TARGET_PATH.clear();
    SUB_MASK.clear();
    HOME_PATH.clear();
    ZIP_PROG.clear();
    LAST_TAB = 0;
    SOURCE_LIST.clear();
}
