// SPDX-License-Identifier: GPL-3.0-or-later
// The INI reader on any bytes: no crash, and no value longer than the 2047 characters
// a value is cut to.

#include "platform/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes);
    for (const char *section : {"TARGET", "HOME", "ZIP", "SOURCE", "target"}) {
        for (const char *key : {"PATH", "SUBMASK", "PROG", "DIR01", "dir20"}) {
            const QString value = ini.readString(QLatin1String(section), QLatin1String(key), QString());
            if (value.size() > 2047)
                std::abort();
        }
    }
    return 0;
}
