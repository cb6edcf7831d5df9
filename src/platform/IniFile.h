// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The INI reader: read once when opened, never written. Section and key names are matched
// without regard to case; the first section of a name and the first key of a name win (a
// repeated section adds nothing); blanks and tabs around section names, keys and values
// are trimmed, inner blanks kept; a value wholly inside matching double or single quotes
// loses them; a line starting with ";" is a comment; ";" or "#" inside a value is part of
// it; only the first "=" splits key and value; values are cut to 2047 characters; a
// section with no keys counts as missing; CR LF, LF and a lone CR end lines; the bytes are
// read as UTF-8 when they are valid UTF-8 (a byte-order mark skipped), else Windows-1252.

#include <QHash>
#include <QString>

namespace platform {

class IniFile {
public:
    // A file that cannot be read behaves as an empty one, and so does anything that is no
    // ordinary file or is larger than platform::kReadLimit (WholeFile.h): reading never
    // blocks and never fills the memory.
    explicit IniFile(const QString &fileName);

    // The same reading, of bytes already in memory.
    static IniFile fromBytes(QByteArrayView bytes);

    bool sectionExists(const QString &section) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;

private:
    IniFile() = default;
    void read(QByteArrayView bytes);

    // folded section name -> (folded key -> value)
    QHash<QString, QHash<QString, QString>> m_sections;
};

} // namespace platform
