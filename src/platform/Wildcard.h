// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file search's wildcard rules: those of Windows NT, which rewrites a mask for
// compatibility with DOS names before matching, so that a school's masks find what they
// always found. Letter case is ignored character by character.
//
//   "*"   any run of characters, none too; "*" and "*.*" find every name.
//   "?"   one character, but nothing at a "." or at the end of the name; it never takes
//         a "." ("PC??" finds PC, PC1 and PC12, not PC123 or PC1.txt).
//   "."   before "?" or "*" also matches the end of the name ("readme.*" finds readme).
//   "*"   before "." never takes the name's last dot ("*.?" finds a.b.c, not a.bc);
//         so a mask ending in "*." finds the names without an extension.
//   Trailing dots and blanks of a mask are dropped ("readme." finds readme); a mask of
//   nothing else is taken as it stands, so "." and ".." name those entries.
//   "<", ">" and '"' are ordinary characters. There are no short-name matches ("*.doc"
//   does not find file.docx).

#include <QString>

namespace platform {

bool matchesWildcard(QStringView pattern, QStringView name);

} // namespace platform
