// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ArchiveWriter.h"

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "platform/WorkingCopy.h"

#include <QFileInfo>

#include <zip.h>

#include <cerrno>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Progress = std::function<void(double)>;
using Cancelled = std::function<bool()>;

// A hidden name beside the archive that tells whose it is.
QString besideArchive(const QString &archive, const QString &purpose)
{
    const QFileInfo info(archive);
    return info.path() + u"/."_s + info.fileName() + u".trelvix-zip-"_s + purpose;
}

QString zipErrorText(zip_error_t *error) { return QString::fromLocal8Bit(zip_error_strerror(error)); }

QString openError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipErrorText(&error);
    zip_error_fini(&error);
    return text;
}

// The folder the files of one base are read from while the archive is written: a linked
// student folder is opened again when its first file is read and stays open until a file
// of another folder is read, so that one linked folder is open at a time.
class OpenBase {
public:
    const platform::HeldFolder *folderOf(const FileBase &base)
    {
        if (base.link.isEmpty())
            return base.room.get();
        if (m_base != &base) {
            m_base = &base;
            m_folder.reset();
            if (std::optional<platform::HeldFolder> folder = base.reopen())
                m_folder.emplace(std::move(*folder));
        }
        return m_folder ? &*m_folder : nullptr;
    }

private:
    const FileBase *m_base = nullptr;
    std::optional<platform::HeldFolder> m_folder;
};

// One collected file as libzip reads it when it writes the archive: opened only then, so
// that no more than one file is open at a time, and only if it is still the file the walk
// saw.
struct EntrySource {
    const CollectedFile *file = nullptr;
    OpenBase *bases = nullptr;
    const std::function<bool()> *cancelled = nullptr;
    zip_uint64_t index = 0;
    bool replacesEarlier = false; // the archive held an entry of that name before
    bool changed = false;         // found to be something else when it was to be read
    bool passedOver = false;
    std::optional<platform::ReadableFile> open;
    zip_error_t error;
};

zip_int64_t readEntry(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto &source = *static_cast<EntrySource *>(state);
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT: {
        zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source.error);
        if (!stat)
            return -1;
        zip_stat_init(stat);
        stat->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        stat->size = zip_uint64_t(source.file->size);
        stat->mtime = time_t(source.file->modified);
        return sizeof *stat;
    }
    case ZIP_SOURCE_OPEN: {
        // Asked before each file, so that Cancel acts before the next file is read.
        if ((*source.cancelled)()) {
            zip_error_set(&source.error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        if (const int fault = platform::injectedFault(platform::FileStep::ReadData, source.file->path())) {
            source.changed = true;
            zip_error_set(&source.error, ZIP_ER_OPEN, fault);
            return -1;
        }
        const platform::HeldFolder *folder = source.bases->folderOf(*source.file->base);
        if (folder)
            source.open = folder->file(source.file->belowBase(), source.file->seen);
        if (!source.open) {
            source.changed = true;
            zip_error_set(&source.error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    }
    case ZIP_SOURCE_READ: {
        const qint64 got = source.open->read(static_cast<char *>(data), qint64(qMin(length, zip_uint64_t(1) << 30)));
        if (got < 0)
            zip_error_set(&source.error, ZIP_ER_READ, errno);
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        source.open.reset();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Takes an entry whose file changed out of the archive again: an earlier entry of that
// name stays as it was.
bool passOver(zip_t *zip, EntrySource &source)
{
    source.passedOver = true;
    return (source.replacesEarlier ? zip_unchange(zip, source.index) : zip_delete(zip, source.index)) == 0;
}

void reportProgress(zip_t *, double done, void *progress) { (*static_cast<const Progress *>(progress))(done); }
int askCancelled(zip_t *, void *cancelled) { return (*static_cast<const Cancelled *>(cancelled))() ? 1 : 0; }

class Writer {
public:
    Writer(const QString &archive, const QList<CollectedFile> &files, const Progress &onProgress,
           const Cancelled &cancelled)
        : m_archive(archive)
        , m_work(besideArchive(archive, u"part"_s))
        , m_onProgress(onProgress)
        , m_cancelled(cancelled)
    {
        m_sources.reserve(size_t(files.size()));
        for (const CollectedFile &file : files) {
            EntrySource &source = m_sources.emplace_back();
            source.file = &file;
            source.bases = &m_bases;
            source.cancelled = &m_cancelled;
            zip_error_init(&source.error);
        }
    }

    ~Writer()
    {
        if (m_zip)
            zip_discard(m_zip);
        if (!m_result.written)
            platform::removeWorkingCopy(m_work);
        for (EntrySource &source : m_sources)
            zip_error_fini(&source.error);
    }

    ArchiveWrite run()
    {
        if (!platform::prepareWorkingCopy(m_archive, m_work))
            return failed(qt_error_string(errno));
        int code = 0;
        m_zip = zip_open(platform::toNativeName(m_work).constData(), ZIP_CREATE, &code);
        if (!m_zip)
            return failed(openError(code));
        for (EntrySource &source : m_sources) {
            if (!add(source))
                return failed(zipErrorText(zip_get_error(m_zip)));
        }
        zip_register_progress_callback_with_state(m_zip, 0.01, reportProgress, nullptr,
                                                  const_cast<Progress *>(&m_onProgress));
        zip_register_cancel_callback_with_state(m_zip, askCancelled, nullptr, const_cast<Cancelled *>(&m_cancelled));
        // A file found changed makes libzip give up the whole write; it is taken out and
        // the write starts again, so each round passes over at least one more file.
        while (zip_close(m_zip) != 0) {
            if (zip_error_code_zip(zip_get_error(m_zip)) == ZIP_ER_CANCELLED || m_cancelled()) {
                m_result.cancelled = true;
                return std::move(m_result);
            }
            if (!passOverChanged())
                return failed(zipErrorText(zip_get_error(m_zip)));
        }
        m_zip = nullptr;
        // Every file passed over: there is nothing new to put in place.
        if (m_result.changed.size() == qsizetype(m_sources.size()))
            return std::move(m_result);
        if (!platform::commitWorkingCopy(m_work, m_archive))
            return failed(qt_error_string(errno));
        m_result.written = true;
        return std::move(m_result);
    }

private:
    bool add(EntrySource &source)
    {
        const QByteArray name = source.file->entryName.toUtf8();
        zip_source_t *data = zip_source_function(m_zip, readEntry, &source);
        if (!data)
            return false;
        // An earlier entry is found by its name as libzip reads it, however it was
        // stored, and replaced in place: a name read one way never blocks a name written
        // another way.
        const zip_int64_t earlier = zip_name_locate(m_zip, name.constData(), 0);
        source.replacesEarlier = earlier >= 0;
        const zip_int64_t index = source.replacesEarlier
                                      ? (zip_file_replace(m_zip, zip_uint64_t(earlier), data, 0) == 0 ? earlier : -1)
                                      : zip_file_add(m_zip, name.constData(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(data);
            return false;
        }
        source.index = zip_uint64_t(index);
        return true;
    }

    bool passOverChanged()
    {
        bool any = false;
        for (EntrySource &source : m_sources) {
            if (!source.changed || source.passedOver)
                continue;
            if (!passOver(m_zip, source))
                return false;
            m_result.changed.append(source.file->path());
            any = true;
        }
        return any;
    }

    ArchiveWrite failed(const QString &error)
    {
        m_result.error = error;
        return std::move(m_result);
    }

    const QString m_archive;
    const QString m_work;
    const Progress &m_onProgress;
    const Cancelled &m_cancelled;
    OpenBase m_bases;
    std::vector<EntrySource> m_sources;
    zip_t *m_zip = nullptr;
    ArchiveWrite m_result;
};

} // namespace

ArchiveWrite writeArchive(const QString &archive, const QList<CollectedFile> &files, const Progress &onProgress,
                          const Cancelled &cancelled)
{
    return Writer(archive, files, onProgress, cancelled).run();
}
