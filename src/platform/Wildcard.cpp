#include "platform/Wildcard.h"

namespace platform {

namespace {

// Characters, not UTF-16 units, are what "?" and "*" count: a surrogate pair is one.
qsizetype charLengthAt(QStringView text, qsizetype at)
{
    const bool pair = at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    return pair ? 2 : 1;
}

// Greedy matching that remembers only the last "*": when the rest fails, that star takes
// one more character and the rest is tried again. Earlier stars never need to take more,
// so the work is at most pattern length times name length, never exponential.
bool matchesFolded(QStringView pattern, QStringView name)
{
    qsizetype inPattern = 0;
    qsizetype inName = 0;
    qsizetype afterLastStar = -1;
    qsizetype lastStarEnd = 0; // where the name text taken by the last star ends
    while (inName < name.size()) {
        const bool patternLeft = inPattern < pattern.size();
        if (patternLeft && pattern[inPattern] == u'*') {
            afterLastStar = ++inPattern;
            lastStarEnd = inName;
        } else if (patternLeft && pattern[inPattern] == u'?') {
            ++inPattern;
            inName += charLengthAt(name, inName);
        } else if (patternLeft && pattern[inPattern] == name[inName]) {
            ++inPattern;
            ++inName;
        } else if (afterLastStar >= 0) {
            lastStarEnd += charLengthAt(name, lastStarEnd);
            inPattern = afterLastStar;
            inName = lastStarEnd;
        } else {
            return false;
        }
    }
    while (inPattern < pattern.size() && pattern[inPattern] == u'*')
        ++inPattern;
    return inPattern == pattern.size();
}

// Trailing dots are ignored ("readme." finds "readme"); a pattern of dots alone keeps
// them, so that "." and ".." still name those entries.
QStringView withoutTrailingDots(QStringView pattern)
{
    qsizetype end = pattern.size();
    while (end > 0 && pattern[end - 1] == u'.')
        --end;
    return end == 0 ? pattern : pattern.first(end);
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    const QString foldedPattern = withoutTrailingDots(pattern).toString().toCaseFolded();
    const QString foldedName = name.toString().toCaseFolded();
    if (matchesFolded(foldedPattern, foldedName))
        return true;
    // A trailing ".*" may also match nothing: "readme.*" finds "readme", "*.*" every name.
    return foldedPattern.endsWith(u".*") && matchesFolded(QStringView(foldedPattern).chopped(2), foldedName);
}

} // namespace platform
