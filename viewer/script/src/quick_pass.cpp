// The quick pass of the parser: good lines, read eight bytes at a time, with nothing built.
//
// Nearly every line is good, so it is parsed in one pass that builds nothing
// and gives up at the first thing out of the ordinary; only then does the
// careful pass run, which finds and names what is wrong. parseCommand, at
// the end, tries them in that order.
//
// The two passes must agree: a line this pass takes is good for the careful
// pass too, with the same Command, and every good line within kQuickMinLine
// and kQuickMaxDigits is taken here. The ParsePasses tests in
// tests/script/parse_properties_test.cpp hold them to it, over the parser
// tests' table of good and bad lines and over generated ones.
//
// It reads the line eight bytes at a time, packed as by packBytes, and works
// on local pointers: a char read may alias anything, so a position kept
// behind a reference would be stored and reloaded at every byte. It takes
// only lines of at least eight bytes, so that a load of the eight bytes that
// end at the line's end stays inside the line.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "packed_bytes_p.h"
#include "passes_p.h"
#include "syntax_p.h"

namespace scn::parsing {
namespace {

// The largest number of kQuickMaxDigits digits: every number the quick pass
// meets is within int32, and only a range narrower than this needs checking.
constexpr std::int64_t kQuickMost = 99'999'999;
static_assert(kQuickMaxDigits == 8 && kQuickMost < INT32_MAX, "one load of eight bytes holds every digit");

// The command a word can be, from its key (Syntax::key: its first eight
// bytes packed, zero-filled past a shorter word's end, plus its length): a
// multiply by this constant and a shift send the command words to 64 slots,
// each to a slot of its own, where candidateFor's switch on the length and
// then a byte cost a word of eight letters (putpixel, setcolor, fillpoly...)
// more (docs/performance.md: Raster, "The per-command floor, polygons,
// rectangles and bars"). Found by trying odd constants until one did; it
// keeps apart outtext and settextangle too, the words of commands still to
// come.
constexpr std::uint64_t kWordSpread = 0x6699cf745a3232c1;
constexpr std::uint8_t kNoCommand = 0xFF;

constexpr std::size_t slotOf(std::uint64_t key) { return static_cast<std::size_t>((key * kWordSpread) >> 58); }

constexpr std::array<std::uint8_t, 64> kWordSlots = [] {
    std::array<std::uint8_t, 64> slots{};
    slots.fill(kNoCommand);
    for (const Syntax& s : kSyntax) slots[slotOf(s.key)] = static_cast<std::uint8_t>(s.op);
    return slots;
}();

constexpr bool everyWordHasItsOwnSlot() {
    for (const Syntax& s : kSyntax)
        if (kWordSlots[slotOf(s.key)] != static_cast<std::uint8_t>(s.op)) return false;
    return true;
}
static_assert(everyWordHasItsOwnSlot(), "kWordSpread must send each command word to a slot of its own");

const char* skipSpaces(const char* p, const char* end) {
    while (p != end && *p == ' ') ++p;
    return p;
}

// The commonest word of all, a plot's lines', and the space after it: a
// line that starts so is a line, without the lookup of quickWord.
constexpr std::uint64_t kLineWord = packBytes("line ");
constexpr std::uint64_t kLineWordMask = (std::uint64_t{1} << 40) - 1;

// The command word at `p` and its syntax, or nullptr when it is none (which
// the careful pass reports). Moves `p` past the word, which ends at the
// first byte below '!': a space, a line's end in the reader's bytes, or a
// tab or control byte, after which no field can follow (so no line is taken
// that would not be taken if the word ran on). A word of more than eight
// letters is found by a second load, never a loop over its bytes, so that in
// the reader's bytes, where `end` may be many lines on, a line without a
// space costs no more than its word. Inline in both passes' starts, where a
// call of its own cost every line (docs/performance.md: Command parsing and
// replay, "Lines parsed where the reader read them, and the word's lookup").
[[gnu::always_inline]] inline const Syntax* quickWord(const char*& p, const char* end) {
    const std::uint64_t bytes = bytesFrom(p, end);
    std::size_t length = firstWordEnd(bytes);
    if (length == 8 && end - p > 8) {
        length += firstWordEnd(bytesFrom(p + 8, end));
        // Sixteen letters, floodfillsurface's, are the most a word has.
        if (length == 16 && end - p > 16 && static_cast<unsigned char>(p[16]) > ' ') return nullptr;
    }
    const std::uint64_t head = firstBytes(bytes, length);
    const std::uint8_t op = kWordSlots[slotOf(head + length)];
    if (op == kNoCommand) return nullptr;
    const Syntax* s = &kSyntax[op];
    const bool same =
        s->word.size() == length && head == s->head && (length <= 8 || loadEight(p + length - 8) == s->tail);
    p += length;
    return same ? s : nullptr;
}

// The `count` (1..8) digits at `p`, whose values a load from `p` gave,
// if with the sign given they make a number within `bounds`. Returns where
// the digits end, or nullptr. What follows them is the caller's to check.
template <Bounds bounds, bool negative>
[[gnu::always_inline]] inline const char* scanDigits(const char* p, std::uint64_t values, std::size_t count,
                                                     std::int32_t& value) {
    const std::int64_t magnitude = digitsValue(values, count);
    const std::int64_t number = negative ? -magnitude : magnitude;
    if constexpr (bounds.least > (negative ? -kQuickMost : 0)) {
        if (number < bounds.least) return nullptr;
    }
    if constexpr (bounds.most < (negative ? 0 : kQuickMost)) {
        if (number > bounds.most) return nullptr;
    }
    value = static_cast<std::int32_t>(number);
    return p + count;
}

// The same for one to eight digits at `p` (before `end`), loaded here.
template <Bounds bounds, bool negative>
[[gnu::always_inline]] inline const char* scanDigits(const char* p, const char* end, std::int32_t& value) {
    const std::uint64_t values = digitValues(bytesFrom(p, end));
    const std::size_t count = leadingDigits(values);
    if (count == 0) return nullptr;
    return scanDigits<bounds, negative>(p, values, count, value);
}

// An integer at `p` (before `end`): an optional minus, then scanDigits. Each
// sign has its own copy, so a positive number pays nothing for negation.
template <Bounds bounds>
[[gnu::always_inline]] inline const char* scanInteger(const char* p, const char* end, std::int32_t& value) {
    if (*p != '-') return scanDigits<bounds, false>(p, end, value);
    if (++p == end) return nullptr;
    return scanDigits<bounds, true>(p, end, value);
}

// Past the spaces before a field, from `p` after the word or the field
// before; nullptr unless there is at least one and a field after them. A
// field that ran on into something else than a space fails here.
[[gnu::always_inline]] inline const char* nextField(const char* p, const char* end) {
    if (p == end || *p != ' ') return nullptr;
    do ++p;
    while (p != end && *p == ' ');
    return p == end ? nullptr : p;
}

// A field and the spaces before it, from `p` after the word or the field
// before: nextField, then scanInteger. Most fields are one space and a
// number of at most six digits, which one load holds, space and all: those
// are read from it, and only any other field takes the two steps. (Taking
// seven or eight digits, or a minus, from the same load as well was tried:
// the branches cost every field more than the longer numbers saved.)
template <Bounds bounds>
[[gnu::always_inline]] inline const char* scanField(const char* p, const char* end, std::int32_t& value) {
    if (p != end) {
        const std::uint64_t bytes = bytesFrom(p, end);
        const std::uint64_t values = digitValues(bytes >> 8);
        const std::size_t count = leadingDigits(values);
        if ((bytes & 0xFF) == ' ' && count - 1 < 6) return scanDigits<bounds, false>(p + 1, values, count, value);
    }
    if ((p = nextField(p, end)) == nullptr) return nullptr;
    return scanInteger<bounds>(p, end, value);
}

// The n points after n (out.numbers[0]) of drawpoly or fillpoly, from `p`
// just past n: 2n integers, kept in out.coordinates when they fit there.
// Returns where they end, or nullptr; the caller finds the line's end after
// them and sets out.points.
const char* quickPoints(const char* p, const char* end, Command& out) {
    const std::int64_t count = 2 * std::int64_t{out.numbers[0]};
    const bool kept = count <= static_cast<std::int64_t>(out.coordinates.size());
    std::int32_t unkept;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int32_t& coordinate = kept ? out.coordinates[static_cast<std::size_t>(i)] : unkept;
        if ((p = scanField<boundsOf(FieldRange::Any)>(p, end, coordinate)) == nullptr) return nullptr;
    }
    out.coordinatesRead = kept ? static_cast<std::int32_t>(count) : 0;
    return p;
}

// Where a line read in the reader's bytes ends, from `p` after its last
// field: past any spaces, at an LF or a CR right before one, as the reader
// would cut it. Returns the LF, and in `lineEnd` where the line's bytes end;
// nullptr for anything else, or for the bytes running out first.
[[gnu::always_inline]] inline const char* lineFeedAfter(const char* p, const char* end, const char*& lineEnd) {
    p = skipSpaces(p, end);
    lineEnd = p;
    if (p == end) return nullptr;
    if (*p == '\n') return p;
    return *p == '\r' && end - p > 1 && p[1] == '\n' ? p + 1 : nullptr;
}

// Where field `field` of a command is kept: in Command::numbers, or past
// them in `coordinates` (setfillpattern's last three).
template <std::size_t field>
std::int32_t& heldField(Command& out) {
    if constexpr (field < kHeldFields) return out.numbers[field];
    else return out.coordinates[field - kHeldFields];
}

// The fields after the word of the command `op`, from `p`. One function per
// command, so that its field count and ranges are constants; a pair of
// them, for a line cut by the reader (`end` is the line's end: returns
// `end`, or nullptr when the line is not good) and for one still in the
// reader's bytes (`end` is theirs: returns where the line's LF is, or
// nullptr, and takes no line with a text field, which runs to the line's
// end).
template <Op op, bool inChunk>
const char* quickFields(const char* p, const char* end, Command& out) {
    constexpr const Syntax& s = syntaxOf(op);
    if constexpr (inChunk && !s.textName.empty()) return nullptr;
    const bool good = [&]<std::size_t... field>(std::index_sequence<field...>) {
        // Each field in turn, stopping at the first that is not good.
        return (((p = scanField<s.fields[field].bounds>(p, end, heldField<field>(out))) != nullptr) && ...);
    }
    (std::make_index_sequence<static_cast<std::size_t>(s.count)>());
    if (!good) return nullptr;
    if constexpr (static_cast<std::size_t>(s.count) > kHeldFields)
        out.coordinatesRead = static_cast<std::int32_t>(static_cast<std::size_t>(s.count) - kHeldFields);
    if constexpr (op == Op::SetLineStyle) {
        if (!patternFitsStyle(out.numbers[0], out.numbers[1])) return nullptr;
    }
    const char* pointsFrom = p;
    if constexpr (s.pointList) {
        if ((p = quickPoints(p, end, out)) == nullptr) return nullptr;
    }
    if constexpr (inChunk) {
        const char* lineEnd = nullptr;
        const char* const lineFeed = lineFeedAfter(p, end, lineEnd);
        if (lineFeed == nullptr) return nullptr;
        if constexpr (s.pointList)
            out.points = std::string_view(pointsFrom, static_cast<std::size_t>(lineEnd - pointsFrom));
        return lineFeed;
    } else if constexpr (s.textName.empty()) {
        if (skipSpaces(p, end) != end) return nullptr;
        if constexpr (s.pointList)
            out.points = std::string_view(pointsFrom, static_cast<std::size_t>(end - pointsFrom));
        return end;
    } else {
        // The one space after the last field (or the word) starts the text.
        if (p == end || *p != ' ') return nullptr;
        out.text = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
        // A NUL byte in the text is the careful pass's to name.
        if (std::memchr(out.text.data(), '\0', out.text.size()) != nullptr) return nullptr;
        return (op != Op::SaveImg && op != Op::SaveAnim) || !out.text.empty() ? end : nullptr;
    }
}

using QuickFields = const char* (*)(const char* p, const char* end, Command& out);

template <bool inChunk, std::size_t... index>
constexpr std::array<QuickFields, sizeof...(index)> quickFieldsTable(std::index_sequence<index...>) {
    return {&quickFields<static_cast<Op>(index), inChunk>...};
}

// quickFields for each command, indexed by Op: for lines cut, and for lines in the reader's bytes.
constexpr auto kQuickFields = quickFieldsTable<false>(std::make_index_sequence<kSyntax.size()>());
constexpr auto kChunkFields = quickFieldsTable<true>(std::make_index_sequence<kSyntax.size()>());

// The word at the start of the bytes from `p` to `end`, past any spaces,
// and `out` cleared for its fields; nullptr when it is no command word.
[[gnu::always_inline]] inline const Syntax* startCommand(const char*& p, const char* end, Command& out) {
    p = skipSpaces(p, end);
    if (p == end) return nullptr;
    const Syntax* s = nullptr;
    if (end - p >= 8 && (loadEight(p) & kLineWordMask) == kLineWord) {
        s = &syntaxOf(Op::Line);
        p += 4;
    } else if ((s = quickWord(p, end)) == nullptr) {
        return nullptr;
    }
    // Every field but the coordinates, which coordinatesRead tells unused:
    // most lines have none, and zeroing them would cost every line.
    out.op = s->op;
    out.numbers = {};
    out.coordinatesRead = 0;
    out.text = {};
    out.points = {};
    return s;
}

}  // namespace

bool parseQuickly(std::string_view line, Command& out) {
    if (line.size() < kQuickMinLine) return false;
    const char* const end = line.data() + line.size();
    const char* p = line.data();
    const Syntax* s = startCommand(p, end, out);
    return s != nullptr && kQuickFields[static_cast<std::size_t>(s->op)](p, end, out) != nullptr;
}

const char* parseQuicklyInChunk(const char* p, const char* end, Command& out) {
    // The loads of eight bytes near `end` start no earlier than `p`.
    if (end - p < static_cast<std::ptrdiff_t>(kQuickMinLine)) return nullptr;
    const Syntax* s = startCommand(p, end, out);
    return s == nullptr ? nullptr : kChunkFields[static_cast<std::size_t>(s->op)](p, end, out);
}

}  // namespace scn::parsing

namespace scn {

// Here, beside the quick pass, so that the quick pass is inlined into it.
Status parseCommand(std::string_view line, Command& out) {
    if (parsing::parseQuickly(line, out)) return {};
    return parsing::parseCarefully(line, out);
}

}  // namespace scn
