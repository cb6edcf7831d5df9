#include "platform/WholeFile.h"

#include "platform/NativeName.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<QByteArray> readWholeFile(const QString &path)
{
    const int file = open(toNativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return std::nullopt;
    QByteArray bytes;
    struct stat status {};
    if (fstat(file, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(status.st_size);
    std::array<char, 64 * 1024> chunk;
    // Read to the end rather than trusting the size: a file may grow while it is read.
    for (;;) {
        const ssize_t got = read(file, chunk.data(), chunk.size());
        if (got > 0) {
            bytes.append(chunk.data(), got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            close(file);
            // A folder opens but cannot be read: EISDIR ends here as a failure.
            return got == 0 ? std::optional<QByteArray>(std::move(bytes)) : std::nullopt;
        }
    }
}

} // namespace platform
