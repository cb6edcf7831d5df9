// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ArchiveWriter.h"

#include "platform/FaultInjection.h"
#include "platform/NativeName.h"
#include "platform/WorkingCopy.h"
#include "util/JOIN_PATH.h"
#include "zip/EntryName.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace archiver {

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
    const platform::HeldFolder *folderOf(quint32 index, const FileBase &base)
    {
        if (base.link.isEmpty())
            return base.room.get();
        if (m_base != index) {
            m_base = index;
            m_folder.reset();
            if (std::optional<platform::HeldFolder> folder = base.reopen())
                m_folder.emplace(std::move(*folder));
        }
        return m_folder ? &*m_folder : nullptr;
    }

private:
    std::optional<quint32> m_base;
    std::optional<platform::HeldFolder> m_folder;
};

void reportProgress(zip_t *, double done, void *progress) { (*static_cast<const Progress *>(progress))(done); }
int askCancelled(zip_t *, void *cancelled) { return (*static_cast<const Cancelled *>(cancelled))() ? 1 : 0; }

// Every new entry is read through one libzip source, so that a file costs libzip no
// source of its own: libzip writes the entries one after the other in the order of their
// indexes, reading each from open to close before it turns to the next, so the file read
// is always the next of ours in that order. A file is opened only then, so that no more
// than one file is open at a time, and only if it is still the file the walk saw.
class Writer {
public:
    Writer(const QString &archive, Collection &collection, const Progress &onProgress, const Cancelled &cancelled)
        : m_archive(archive)
        , m_work(besideArchive(archive, u"part"_s))
        , m_collection(collection)
        , m_onProgress(onProgress)
        , m_cancelled(cancelled)
    {
        zip_error_init(&m_error);
    }

    ~Writer()
    {
        if (m_zip)
            zip_discard(m_zip);
        if (m_source)
            zip_source_free(m_source);
        if (!m_result.written)
            platform::removeWorkingCopy(m_work);
        zip_error_fini(&m_error);
    }

    ArchiveWrite run()
    {
        if (const platform::MaybeFailure failure = platform::prepareWorkingCopy(m_archive, m_work))
            return failed(failure->systemText());
        int code = 0;
        m_zip = zip_open(platform::toNativeName(m_work).constData(), ZIP_CREATE, &code);
        if (!m_zip)
            return failed(openError(code));
        m_source = zip_source_function(m_zip, answer, this);
        if (!m_source)
            return failed(zipErrorText(zip_get_error(m_zip)));
        m_entriesBefore = zip_uint64_t(zip_get_num_entries(m_zip, 0));
        m_files.reserve(size_t(m_collection.found.size()));
        m_fileAt.reserve(size_t(m_entriesBefore) + size_t(m_collection.found.size()));
        m_fileAt.resize(size_t(m_entriesBefore));
        const bool added = m_collection.found.takeEach(
            [this](const CollectedFile &file, qint64 modified, QByteArrayView below) { return add(file, modified, below); });
        if (!added)
            return failed(zipErrorText(zip_get_error(m_zip)));
        zip_register_progress_callback_with_state(m_zip, 0.01, reportProgress, nullptr,
                                                  const_cast<Progress *>(&m_onProgress));
        zip_register_cancel_callback_with_state(m_zip, askCancelled, nullptr, const_cast<Cancelled *>(&m_cancelled));
        // A file that is no plain file any more makes libzip give up the whole write; it is
        // taken out and the write starts again, so each round passes over at least one more
        // file. A file merely saved again is taken as it stands and costs no round.
        for (;;) {
            m_next = 0;
            m_reading.reset();
            if (zip_close(m_zip) == 0)
                break;
            if (zip_error_code_zip(zip_get_error(m_zip)) == ZIP_ER_CANCELLED || m_cancelled()) {
                m_result.cancelled = true;
                return std::move(m_result);
            }
            if (!passOverChanged())
                return failed(zipErrorText(zip_get_error(m_zip)));
        }
        m_zip = nullptr;
        countWritten();
        // Every file passed over: there is nothing new to put in place.
        if (m_result.files == 0)
            return std::move(m_result);
        if (const platform::MaybeFailure failure = platform::commitWorkingCopy(m_work, m_archive))
            return failed(failure->systemText());
        m_result.written = true;
        return std::move(m_result);
    }

private:
    // An earlier entry is found by its name as libzip reads it, however it was stored, and
    // replaced in place: a name read one way never blocks a name written another way.
    bool add(const CollectedFile &file, qint64 modified, QByteArrayView below)
    {
        const QByteArray name = archiveEntryName(platform::fromNativeName(below)).toUtf8();
        const zip_int64_t earlier = zip_name_locate(m_zip, name.constData(), 0);
        if (earlier >= 0 && m_fileAt[size_t(earlier)] != 0) {
            // Taken by a file of this run. The same file found again is in already; another
            // file whose name reads the same (one not UTF-8, read as Windows-1252, beside
            // its twin in UTF-8) is passed over and named, so that neither goes unsaid.
            const CollectedFile &taken = fileAt(zip_uint64_t(earlier));
            if (taken.device != file.device || taken.inode != file.inode)
                m_result.nameTaken.append(path(m_collection.bases[file.base], below.toByteArray()));
            return true;
        }
        zip_source_keep(m_source);
        const zip_int64_t index = earlier >= 0
                                      ? (zip_file_replace(m_zip, zip_uint64_t(earlier), m_source, 0) == 0 ? earlier : -1)
                                      : zip_file_add(m_zip, name.constData(), m_source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(m_source);
            return false;
        }
        // The time goes into the entry itself, as the source answers for whichever file is next.
        if (zip_file_set_mtime(m_zip, zip_uint64_t(index), time_t(modified), 0) != 0)
            return false;
        m_files.push_back(file);
        if (size_t(index) >= m_fileAt.size())
            m_fileAt.resize(size_t(index) + 1);
        m_fileAt[size_t(index)] = quint32(m_files.size());
        // The path is read back from the entry's name, unless that is not the path on disk.
        if (QByteArrayView(zip_get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_RAW)) != below)
            m_pathsOnDisk.insert(quint32(m_files.size() - 1), below.toByteArray());
        return true;
    }

    static zip_int64_t answer(void *writer, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<Writer *>(writer)->answer(data, length, command);
    }

    zip_int64_t answer(void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_STAT: {
            zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
            if (!stat)
                return -1;
            // Before a file is opened libzip asks about the next one; once it has been read,
            // libzip takes its size from what was read.
            const std::optional<zip_uint64_t> index = m_reading ? m_current : nextEntry();
            zip_stat_init(stat);
            if (index) {
                stat->valid = ZIP_STAT_SIZE;
                stat->size = zip_uint64_t(fileAt(*index).size);
            }
            return sizeof *stat;
        }
        case ZIP_SOURCE_OPEN:
            return open() ? 0 : -1;
        case ZIP_SOURCE_READ: {
            const platform::Outcome<qint64> got =
                m_reading->read(static_cast<char *>(data), qint64(qMin(length, zip_uint64_t(1) << 30)));
            if (!got) {
                zip_error_set(&m_error, ZIP_ER_READ, got.failure().error);
                return -1;
            }
            return got.value();
        }
        case ZIP_SOURCE_CLOSE:
            m_reading.reset();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&m_error, data, length);
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    bool open()
    {
        // Asked before each file, so that Cancel acts before the next file is read.
        if (m_cancelled()) {
            zip_error_set(&m_error, ZIP_ER_CANCELLED, 0);
            return false;
        }
        const std::optional<zip_uint64_t> index = nextEntry();
        if (!index) {
            zip_error_set(&m_error, ZIP_ER_INTERNAL, 0);
            return false;
        }
        m_current = *index;
        m_next = *index + 1;
        const CollectedFile &file = fileAt(*index);
        const FileBase &base = m_collection.bases[file.base];
        const QByteArray below = pathOnDisk(*index);
        if (const int fault = platform::injectedFault(platform::FileStep::ReadData, path(base, below))) {
            m_changed.push_back(*index);
            zip_error_set(&m_error, ZIP_ER_OPEN, fault);
            return false;
        }
        // A file saved again since the walk (a new file put in its place) is taken as it
        // stands now, so that a student who keeps saving costs no second write; only one
        // that is no plain file any more is passed over.
        // Anything else, or a folder that cannot be opened again, is passed over: the
        // write starts again without it, and it is named.
        const platform::HeldFolder *folder = m_bases.folderOf(file.base, base);
        if (folder) {
            const QString name = platform::fromNativeName(QByteArrayView(below).sliced(base.belowFrom()));
            platform::Outcome<platform::ReadableFile> opened =
                folder->file(name, {platform::EntryKind::PlainFile, file.device, file.inode});
            if (!opened)
                opened = folder->file(name);
            if (opened) {
                m_reading.emplace(std::move(opened).value());
                return true;
            }
        }
        m_changed.push_back(*index);
        zip_error_set(&m_error, ZIP_ER_OPEN, 0);
        return false;
    }

    // The next entry of ours to be read, in the order libzip writes them.
    std::optional<zip_uint64_t> nextEntry() const
    {
        for (zip_uint64_t index = m_next; index < m_fileAt.size(); ++index) {
            if (m_fileAt[size_t(index)] != 0)
                return index;
        }
        return std::nullopt;
    }

    const CollectedFile &fileAt(zip_uint64_t index) const { return m_files[m_fileAt[size_t(index)] - 1]; }

    // The file's path below its pattern's folder, as on disk.
    QByteArray pathOnDisk(zip_uint64_t index) const
    {
        const quint32 position = m_fileAt[size_t(index)] - 1;
        const auto kept = m_pathsOnDisk.constFind(position);
        return kept != m_pathsOnDisk.cend() ? *kept : QByteArray(zip_get_name(m_zip, index, ZIP_FL_ENC_RAW));
    }

    static QString path(const FileBase &base, const QByteArray &below)
    {
        return JOIN_PATH(base.roomPath, platform::fromNativeName(below));
    }

    // Takes the entries whose files changed out of the archive again: an earlier entry of
    // that name stays as it was.
    bool passOverChanged()
    {
        const bool any = !m_changed.empty();
        for (const zip_uint64_t index : m_changed) {
            const QString changed = path(m_collection.bases[fileAt(index).base], pathOnDisk(index));
            if ((index < m_entriesBefore ? zip_unchange(m_zip, index) : zip_delete(m_zip, index)) != 0)
                return false;
            m_fileAt[size_t(index)] = 0;
            m_result.changed.append(changed);
        }
        m_changed.clear();
        return any;
    }

    void countWritten()
    {
        QSet<QString> folders;
        for (const quint32 position : m_fileAt) {
            if (position == 0)
                continue;
            ++m_result.files;
            folders.insert(m_collection.folders.at(m_files[position - 1].folder));
        }
        m_result.folders = folders.size();
    }

    ArchiveWrite failed(const QString &error)
    {
        m_result.error = error;
        return std::move(m_result);
    }

    const QString m_archive;
    const QString m_work;
    Collection &m_collection;
    const Progress &m_onProgress;
    const Cancelled &m_cancelled;
    zip_t *m_zip = nullptr;
    zip_source_t *m_source = nullptr; // one reference for each entry that reads from it, and ours
    zip_uint64_t m_entriesBefore = 0; // entries the archive held before
    std::vector<CollectedFile> m_files;
    std::vector<quint32> m_fileAt; // for each entry, its file in `m_files`, counted from 1; 0: none of ours
    QHash<quint32, QByteArray> m_pathsOnDisk; // files whose entry name is not their path on disk
    // The file being read, and where the next one is looked for.
    OpenBase m_bases;
    zip_uint64_t m_current = 0;
    zip_uint64_t m_next = 0;
    std::optional<platform::ReadableFile> m_reading;
    std::vector<zip_uint64_t> m_changed; // found changed in this round
    zip_error_t m_error;
    ArchiveWrite m_result;
};

} // namespace

ArchiveWrite writeArchive(const QString &archive, Collection &collection, const Progress &onProgress,
                          const Cancelled &cancelled)
{
    return Writer(archive, collection, onProgress, cancelled).run();
}

} // namespace archiver
