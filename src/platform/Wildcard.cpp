// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wildcard.h"

#include "platform/Characters.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Characters, not UTF-16 units, are what "?" and "*" count: a surrogate pair is one, and
// a lone surrogate (a byte of a name that is not UTF-8) is one of its own.
QList<char32_t> foldedCharacters(QStringView text)
{
    QList<char32_t> characters;
    characters.reserve(text.size());
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype units = unitsOfCharacterAt(text, at);
        const char32_t character = units == 2 ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
        at += units;
        // Simple folding keeps one character one character: capital I with dot above
        // stays a letter of its own instead of turning into "i" and a combining dot.
        characters.append(QChar::toCaseFolded(character));
    }
    return characters;
}

// What each character of the mask becomes once the mask is rewritten.
enum class Kind {
    Literal,       // this character, letter case aside
    Star,          // "*": any run of characters
    StarBeforeDot, // "*" before ".": any run that does not take the name's last dot
    QuestionMark,  // "?": one character other than "."; nothing at a "." or the end
    DotOrEnd,      // "." before "?" or "*": a "." or the end of the name
};

struct Token {
    Kind kind;
    char32_t character = 0;
};

bool isDroppedAtEnd(const Token &token)
{
    return token.kind == Kind::Literal && (token.character == u'.' || token.character == u' ');
}

// Each rule reads the mask as typed (so "*." keeps its star's rule); the trailing dots and
// blanks are dropped afterwards.
std::vector<Token> rewrite(const QList<char32_t> &mask)
{
    std::vector<Token> tokens;
    tokens.reserve(size_t(mask.size()));
    for (qsizetype at = 0; at < mask.size(); ++at) {
        const char32_t next = at + 1 < mask.size() ? mask[at + 1] : 0;
        switch (mask[at]) {
        case u'*':
            tokens.push_back({next == u'.' ? Kind::StarBeforeDot : Kind::Star});
            break;
        case u'?':
            tokens.push_back({Kind::QuestionMark});
            break;
        case u'.':
            if (next == u'?' || next == u'*')
                tokens.push_back({Kind::DotOrEnd});
            else
                tokens.push_back({Kind::Literal, u'.'});
            break;
        default:
            tokens.push_back({Kind::Literal, mask[at]});
        }
    }
    auto end = tokens.end();
    while (end != tokens.begin() && isDroppedAtEnd(*(end - 1)))
        --end;
    if (end != tokens.begin())
        tokens.erase(end, tokens.end());
    return tokens;
}

// Whether the token may match nothing here: `next` is the name's character at this place,
// or nothing at the end of the name.
bool mayMatchNothing(const Token &token, std::optional<char32_t> next)
{
    switch (token.kind) {
    case Kind::Star:
    case Kind::StarBeforeDot:
        return true;
    case Kind::QuestionMark:
        return !next || *next == u'.';
    case Kind::DotOrEnd:
        return !next;
    case Kind::Literal:
        return false;
    }
    return false;
}

struct Step {
    bool stays;   // the token may go on taking characters after this one
    bool movesOn; // the token is done with this character
};

// How the token takes one character of the name.
Step readOne(const Token &token, char32_t character, bool isLastDot)
{
    switch (token.kind) {
    case Kind::Star:
        return {true, false};
    case Kind::StarBeforeDot:
        return {!isLastDot, false};
    case Kind::QuestionMark:
        return {false, character != u'.'};
    case Kind::DotOrEnd:
        return {false, character == u'.'};
    case Kind::Literal:
        return {false, character == token.character};
    }
    return {false, false};
}

// Adds every place that is reached from an active one by matching nothing. Such a step
// only ever moves one token on, so one pass from the front reaches them all.
void addPlacesReachedByNothing(const std::vector<Token> &tokens, std::vector<char> &active,
                               std::optional<char32_t> next)
{
    for (size_t place = 0; place < tokens.size(); ++place) {
        if (active[place] && mayMatchNothing(tokens[place], next))
            active[place + 1] = true;
    }
}

} // namespace

// The mask runs as a set of places in it, all moved on together by each character of the
// name, so the work is at most mask length times name length, whatever the stars.
bool matchesWildcard(QStringView pattern, QStringView name)
{
    const std::vector<Token> tokens = rewrite(foldedCharacters(pattern));
    const QList<char32_t> characters = foldedCharacters(name);
    const qsizetype lastDot = characters.lastIndexOf(u'.');

    // active[place]: the name read so far matches the tokens before `place`.
    std::vector<char> active(tokens.size() + 1, false);
    std::vector<char> following(tokens.size() + 1, false);
    active[0] = true;
    for (qsizetype at = 0; at < characters.size(); ++at) {
        const char32_t character = characters[at];
        addPlacesReachedByNothing(tokens, active, character);
        std::fill(following.begin(), following.end(), false);
        bool any = false;
        for (size_t place = 0; place < tokens.size(); ++place) {
            if (!active[place])
                continue;
            const auto [stays, movesOn] = readOne(tokens[place], character, at == lastDot);
            following[place] = following[place] || stays;
            following[place + 1] = following[place + 1] || movesOn;
            any = any || stays || movesOn;
        }
        if (!any)
            return false;
        active.swap(following);
    }
    addPlacesReachedByNothing(tokens, active, std::nullopt);
    return active[tokens.size()];
}

} // namespace platform
