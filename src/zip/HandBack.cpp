// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/HandBack.h"

#include "platform/RoomWriter.h"
#include "platform/Wildcard.h"
#include "zip/ZipTexts.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// However many entries are not handed back, the message names this many.
constexpr qsizetype kNamedAtMost = 20;
// A collected entry keeps its file's time to the old two-second steps of the format: a
// file in the room newer by less than that is the very file that was collected.
constexpr std::int64_t kEntryTimeStep = 2;

QString refusalText(EntryRefusal refusal)
{
    switch (refusal) {
    case EntryRefusal::Outside:
        return ZipText::tr("its name leads outside the room");
    case EntryRefusal::Link:
        return ZipText::tr("it is a symbolic link");
    case EntryRefusal::Encrypted:
        return ZipText::tr("it is encrypted");
    case EntryRefusal::Bomb:
        return ZipText::tr("it would inflate beyond any sane size");
    case EntryRefusal::Folder:
    case EntryRefusal::None:
        break;
    }
    return QString();
}

QString failureText(const platform::Failure &failure, bool damaged)
{
    if (damaged)
        return ZipText::tr("it is damaged in the archive");
    switch (failure.cause()) {
    case platform::FailureCause::DiskFull:
    case platform::FailureCause::QuotaExceeded:
        return ZipText::tr("it does not fit the free space");
    case platform::FailureCause::LinkNotFollowed:
        return ZipText::tr("the way there leads through a link that is not followed");
    default:
        return failure.systemText();
    }
}

class Tally {
public:
    explicit Tally(HandBackResult &result) : m_result(result) {}

    void notHandedBack(const QString &name, const QString &why)
    {
        if (++m_result.notHandedBack <= kNamedAtMost)
            m_result.named.append(u"%1: %2"_s.arg(name, why));
    }

    void handedBack(const QString &name)
    {
        ++m_result.handedBack;
        const QString studentFolder = name.section(u'/', 0, 0);
        if (studentFolder != m_lastFolder && !m_folders.contains(studentFolder)) {
            m_folders.insert(studentFolder);
            m_result.studentFolders = m_folders.size();
        }
        m_lastFolder = studentFolder;
    }

private:
    HandBackResult &m_result;
    QSet<QString> m_folders; // as many as the room has student folders
    QString m_lastFolder;
};

} // namespace

bool matchesPatterns(const QStringList &patterns, const QString &name)
{
    if (patterns.isEmpty())
        return true;
    for (const QString &pattern : patterns) {
        if (platform::matchesWildcard(pattern, name))
            return true;
    }
    return false;
}

HandBackResult handBack(const HandBackRequest &request, const QString &room, const EntryChoice &chosen,
                        const std::function<void(double done)> &onProgress, const std::function<bool()> &cancelled)
{
    HandBackResult result;
    QString error;
    const std::optional<HandBackArchive> archive = HandBackArchive::open(request.archive, error);
    if (!archive) {
        result.error = ZipText::tr("The archive %1 cannot be read: %2").arg(request.archive, error);
        return result;
    }
    platform::Outcome<platform::RoomWriter> writer = platform::RoomWriter::open(room);
    if (!writer) {
        result.error = ZipText::tr("The folder %1 cannot be opened: %2").arg(room, writer.failure().systemText());
        return result;
    }

    Tally tally(result);
    const std::uint64_t count = archive->count();
    for (std::uint64_t index = 0; index < count; ++index) {
        if (cancelled()) {
            result.cancelled = true;
            return result;
        }
        onProgress(double(index) / double(count));
        const HandBackEntry entry = archive->entry(index);
        if (entry.refusal == EntryRefusal::Folder || !chosen(entry))
            continue;
        if (entry.refusal != EntryRefusal::None) {
            tally.notHandedBack(entry.name, refusalText(entry.refusal));
            continue;
        }
        std::optional<HandBackArchive::Reader> read = archive->reader(entry);
        if (!read) {
            tally.notHandedBack(entry.name, ZipText::tr("it is damaged in the archive"));
            continue;
        }
        bool damaged = false;
        bool stopped = false;
        const platform::DataReader reading = [&](char *buffer, std::int64_t size) -> std::int64_t {
            if (cancelled()) {
                stopped = true;
                return -1;
            }
            const std::int64_t got = (*read)(buffer, size);
            damaged = got < 0;
            return got;
        };
        platform::FileFromData file{entry.name, entry.size, entry.mode, entry.modified};
        if (!request.replaceNewer)
            file.keepIfModifiedAfter = entry.modified + kEntryTimeStep;
        const platform::Outcome<platform::Placed> placed = writer->write(file, reading);
        if (stopped) {
            result.cancelled = true;
            return result;
        }
        if (!placed) {
            tally.notHandedBack(entry.name, failureText(placed.failure(), damaged));
            continue;
        }
        switch (placed.value()) {
        case platform::Placed::Written:
            tally.handedBack(entry.name);
            break;
        case platform::Placed::KeptNewer:
            tally.notHandedBack(entry.name, ZipText::tr("the file in the room was changed after the collection"));
            break;
        case platform::Placed::NoStudentFolder:
            tally.notHandedBack(entry.name, entry.name.contains(u'/')
                                                ? ZipText::tr("the room has no student folder %1")
                                                      .arg(entry.name.section(u'/', 0, 0))
                                                : ZipText::tr("it lies in no student folder"));
            break;
        }
    }
    onProgress(1);
    return result;
}
