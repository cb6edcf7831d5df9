#pragma once
// The file search's wildcard rules, without regard to letter case: "*" matches any run
// of characters (dots too), "?" exactly one character; "*.*" matches every name, one
// without a dot too; a trailing ".*" may also match nothing ("readme.*" finds "readme");
// trailing dots of a pattern are ignored ("readme." finds "readme"). There are no
// short-name matches ("*.doc" does not find "file.docx").

#include <QString>

namespace platform {

bool matchesWildcard(QStringView pattern, QStringView name);

} // namespace platform
