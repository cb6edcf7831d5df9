#include "platform/PlainFile.h"

#include "platform/NativeName.h"

#include <sys/stat.h>

namespace platform {

bool isPlainFile(const QString &path)
{
    struct stat status {};
    // stat follows links, so a link counts as what it points to.
    return stat(toNativeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace platform
