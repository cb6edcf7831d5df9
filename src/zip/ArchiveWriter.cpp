#include "zip/ArchiveWriter.h"

#include "platform/NativeName.h"

#include <zip.h>

namespace {

using Progress = std::function<void(double)>;

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Gives up the changes: the archive on disk is not touched.
QString discarded(zip_t *zip)
{
    const QString text = QString::fromLocal8Bit(zip_strerror(zip));
    zip_discard(zip);
    return text;
}

void reportProgress(zip_t *, double done, void *progress) { (*static_cast<const Progress *>(progress))(done); }

} // namespace

QString writeArchive(const QString &archive, const QList<CollectedFile> &files, const Progress &onProgress)
{
    int code = 0;
    zip_t *zip = zip_open(platform::toNativeName(archive).constData(), ZIP_CREATE, &code);
    if (!zip)
        return openError(code);

    for (const CollectedFile &file : files) {
        zip_source_t *source = zip_source_file(zip, platform::toNativeName(file.path).constData(), 0, -1);
        if (!source)
            return discarded(zip);
        // The name's bytes go in as they are on disk; libzip marks them as UTF-8 when
        // they are.
        if (zip_file_add(zip, platform::toNativeName(file.entryName).constData(), source,
                         ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) < 0) {
            zip_source_free(source);
            return discarded(zip);
        }
    }

    zip_register_progress_callback_with_state(zip, 0.01, reportProgress, nullptr,
                                              const_cast<Progress *>(&onProgress));
    if (zip_close(zip) != 0)
        return discarded(zip);
    return QString();
}
