// The careful pass's message for a word that is no command: what hides a command in it, or which one it is a slip of.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "passes_p.h"
#include "syntax_p.h"

namespace scn::parsing {
namespace {

// The number of single-byte edits, or swaps of neighbours, that turn `a`
// into `b` (optimal string alignment); both are at most a command word long.
std::size_t editDistance(std::string_view a, std::string_view b) {
    constexpr std::size_t kMost = 24;
    if (a.size() > kMost || b.size() > kMost) return SIZE_MAX;
    std::array<std::array<std::size_t, kMost + 1>, kMost + 1> d{};
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The command word nearest to `word`, when it is near enough to be what was
// meant: one edit in four letters of the longer word, and at least one.
const Syntax* nearestCommand(std::string_view word) {
    const Syntax* nearest = nullptr;
    std::size_t best = SIZE_MAX;
    for (const Syntax& s : kSyntax) {
        const std::size_t allowed = std::max<std::size_t>(1, std::max(word.size(), s.word.size()) / 4);
        const std::size_t apart =
            word.size() > s.word.size() ? word.size() - s.word.size() : s.word.size() - word.size();
        if (apart > allowed) continue;  // no closer than their lengths, and a long word costs nothing
        const std::size_t distance = editDistance(word, s.word);
        if (distance <= allowed && distance < best) {
            best = distance;
            nearest = &s;
        }
    }
    return nearest;
}

// The command that `word` is in lower case, if any. No command word is
// longer than 16 bytes (syntax_p.h), so neither is one in capitals.
const Syntax* sameButCase(std::string_view word) {
    if (word.size() > 16) return nullptr;
    std::string lower(word);
    for (char& c : lower) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return lower != word ? findSyntax(lower) : nullptr;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// A word that is no command: a tab or a byte-order mark that hides one, a
// command in capitals, or the command it is a slip of.
Status unknownCommand(std::size_t start, std::string_view word) {
    if (const std::size_t tab = word.find('\t'); tab != std::string_view::npos) {
        const std::size_t wordStart = std::min(word.find_first_not_of('\t'), word.size());
        const std::string_view before = word.substr(wordStart, word.find('\t', wordStart) - wordStart);
        if (findSyntax(before) != nullptr) return tabBetweenFields(start + tab);
    }
    std::string message = "unknown command " + quoted(word);
    if (word.starts_with(kByteOrderMark) && findSyntax(word.substr(kByteOrderMark.size())) != nullptr) {
        return Status::failure(message +
                               "; the line starts with a UTF-8 byte-order mark, which only the file's start may have");
    }
    if (const Syntax* same = sameButCase(word))
        return Status::failure(message + "; command words are lower case: " + quoted(same->word));
    if (const Syntax* near = nearestCommand(word))
        return Status::failure(message + "; did you mean " + quoted(near->word) + "?");
    return Status::failure(message);
}

}  // namespace scn::parsing
