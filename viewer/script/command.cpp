// Reading a command file: splitting it into bounded lines and parsing each line.
#include "script/command.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

#include "text/text.h"

namespace scn {

// ---------------------------------------------------------------- lines

LineReader::LineReader(std::FILE* in)
    : file_(in), buffer_(std::make_unique_for_overwrite<char[]>(kReadChunkBytes)) {}

LineReader::LineReader(std::string_view bytes) : chunk_(bytes) {}

bool LineReader::refill() {
    if (file_ == nullptr) return false;
    errno = 0;
    const std::size_t got = std::fread(buffer_.get(), 1, kReadChunkBytes, file_);
    if (got == 0) {
        if (std::ferror(file_)) readErrno_ = errno != 0 ? errno : EIO;
        return false;
    }
    chunk_ = std::string_view(buffer_.get(), got);
    return true;
}

// Grows the carry by doubling, but never past the bound: the string's own
// growth could otherwise reserve up to twice the longest line allowed.
void LineReader::holdInCarry(std::string_view bytes) {
    const std::size_t needed = carry_.size() + bytes.size();
    if (needed > carry_.capacity())
        carry_.reserve(std::min(std::max(needed, 2 * carry_.capacity()), kMaxLineBytes + 1));
    carry_.append(bytes);
}

LineReader::Result LineReader::finishAtEnd(std::string_view& line) {
    finished_ = true;
    if (readErrno_ != 0) {
        lineNumber_ = linesEnded_ + 1;
        return Result::ReadError;
    }
    if (skipping_ || carry_.empty()) return Result::End;  // a too-long last line was reported
    lineNumber_ = ++linesEnded_;
    carryHandedOut_ = true;
    return deliver(carry_, line);
}

LineReader::Result LineReader::nextSlowly(std::string_view& line) {
    if (carryHandedOut_) {
        carry_.clear();  // keeps its capacity: no allocation per line
        carryHandedOut_ = false;
    }
    if (finished_) return Result::End;
    for (;;) {
        if (chunk_.empty() && !refill()) return finishAtEnd(line);
        const void* lf = std::memchr(chunk_.data(), '\n', chunk_.size());
        if (lf == nullptr) {
            // The chunk ends inside a line: keep its start, up to the bound
            // (one byte more than the bound leaves room for a CR to drop).
            if (!skipping_) {
                if (carry_.size() + chunk_.size() > kMaxLineBytes + 1) {
                    carry_.clear();
                    skipping_ = true;
                    lineNumber_ = linesEnded_ + 1;
                    chunk_ = {};
                    return Result::TooLong;
                }
                holdInCarry(chunk_);
            }
            chunk_ = {};
            continue;
        }
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk_.data());
        const std::string_view piece = chunk_.substr(0, length);
        chunk_.remove_prefix(length + 1);
        ++linesEnded_;
        if (skipping_) {
            skipping_ = false;  // the end of a line already reported as too long
            continue;
        }
        lineNumber_ = linesEnded_;
        if (carry_.empty()) return deliver(piece, line);
        carryHandedOut_ = true;
        if (carry_.size() + piece.size() > kMaxLineBytes + 1) return Result::TooLong;
        holdInCarry(piece);
        return deliver(carry_, line);
    }
}

// ---------------------------------------------------------------- parsing

namespace {

enum class Range : std::uint8_t { Any, Colour, NonNegative, Positive, FontHeight };

// The values a range allows, all within int32; the quick pass below checks
// a field against them without building anything.
struct Bounds {
    std::int64_t least;
    std::int64_t most;
};

constexpr Bounds boundsOf(Range range) {
    switch (range) {
    case Range::Any: break;
    case Range::Colour: return {0, 0xFFFFFF};
    case Range::NonNegative: return {0, INT32_MAX};
    case Range::Positive: return {1, INT32_MAX};
    case Range::FontHeight: return {kMinFontHeight, kMaxFontHeight};
    }
    return {INT32_MIN, INT32_MAX};
}

// Up to eight bytes as one 64-bit word, the first byte lowest, zero-filled:
// how the quick pass below sees a line, whatever the machine's byte order.
constexpr std::uint64_t packBytes(std::string_view bytes) {
    std::uint64_t packed = 0;
    for (std::size_t i = 0; i < bytes.size() && i < 8; ++i)
        packed |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    return packed;
}

struct Field {
    constexpr Field() = default;
    constexpr Field(std::string_view fieldName, Range fieldRange = Range::Any)
        : name(fieldName), range(fieldRange), bounds(boundsOf(fieldRange)) {}

    std::string_view name;
    Range range = Range::Any;
    Bounds bounds = boundsOf(Range::Any);
};

struct Syntax {
    Op op;
    std::string_view word;
    int count;                     // integer fields
    std::array<Field, 5> fields;
    std::string_view textName;     // what the text field is; empty: no text field
    // The word's first and last eight bytes, packed, for the quick pass.
    std::uint64_t head = packBytes(word);
    std::uint64_t tail = packBytes(word.substr(word.size() > 8 ? word.size() - 8 : 0));
};

// In the order of Op, so an Op indexes its own entry.
constexpr std::array<Syntax, 14> kSyntax{{
    {Op::InitGraph, "initgraph", 2, {{{"w"}, {"h"}}}, {}},
    {Op::SetBkColor, "setbkcolor", 1, {{{"c", Range::Colour}}}, {}},
    {Op::SetColor, "setcolor", 1, {{{"c", Range::Colour}}}, {}},
    {Op::Circle, "circle", 3, {{{"x"}, {"y"}, {"r", Range::NonNegative}}}, {}},
    {Op::Line, "line", 4, {{{"x1"}, {"y1"}, {"x2"}, {"y2"}}}, {}},
    {Op::SetFillColor, "setfillcolor", 1, {{{"c", Range::Colour}}}, {}},
    {Op::FloodFillSurface, "floodfillsurface", 3, {{{"x"}, {"y"}, {"cr", Range::Colour}}}, {}},
    {Op::Fill, "fill", 4, {{{"x"}, {"y"}, {"cr", Range::Colour}, {"newcr", Range::Colour}}}, {}},
    {Op::SetLineWidth, "setlinewidth", 1, {{{"w", Range::Positive}}}, {}},
    {Op::SetFont, "setfont", 2, {{{"h", Range::FontHeight}, {"d", Range::NonNegative}}}, "face name"},
    {Op::OutTextXY, "outtextxy", 2, {{{"x"}, {"y"}}}, "text"},
    {Op::SaveImg, "saveimg", 0, {}, "file name"},
    {Op::FillEllipse, "fillellipse", 4,
     {{{"x"}, {"y"}, {"xr", Range::NonNegative}, {"yr", Range::NonNegative}}}, {}},
    {Op::Arc, "arc", 5, {{{"x"}, {"y"}, {"deg1"}, {"deg2"}, {"r", Range::NonNegative}}}, {}},
}};

constexpr bool syntaxInOpOrder() {
    for (std::size_t i = 0; i < kSyntax.size(); ++i)
        if (static_cast<std::size_t>(kSyntax[i].op) != i) return false;
    return true;
}
static_assert(syntaxInOpOrder());
static_assert(std::all_of(kSyntax.begin(), kSyntax.end(), [](const Syntax& s) { return s.word.size() <= 16; }),
              "the quick pass compares a word as its first and last eight bytes");

constexpr const Syntax& syntaxOf(Op op) { return kSyntax[static_cast<std::size_t>(op)]; }

// The only command a word can be: its length and at most one of its bytes
// tell them apart, so one comparison settles it instead of one per command.
// Not checked against the word itself; nullptr when none can be.
constexpr const Syntax* candidateFor(std::string_view word) {
    switch (word.size()) {
    case 3: return &syntaxOf(Op::Arc);
    case 4: return &syntaxOf(word[0] == 'l' ? Op::Line : Op::Fill);
    case 6: return &syntaxOf(Op::Circle);
    case 7: return &syntaxOf(word[1] == 'e' ? Op::SetFont : Op::SaveImg);
    case 8: return &syntaxOf(Op::SetColor);
    case 9: return &syntaxOf(word[0] == 'i' ? Op::InitGraph : Op::OutTextXY);
    case 10: return &syntaxOf(Op::SetBkColor);
    case 11: return &syntaxOf(Op::FillEllipse);
    case 12: return &syntaxOf(word[3] == 'f' ? Op::SetFillColor : Op::SetLineWidth);
    case 16: return &syntaxOf(Op::FloodFillSurface);
    default: return nullptr;
    }
}

constexpr const Syntax* findSyntax(std::string_view word) {
    const Syntax* candidate = candidateFor(word);
    return candidate != nullptr && candidate->word == word ? candidate : nullptr;
}

constexpr bool everyWordFindsItsOwnSyntax() {
    for (const Syntax& s : kSyntax)
        if (findSyntax(s.word) != &s) return false;
    return true;
}
static_assert(everyWordFindsItsOwnSyntax(), "candidateFor must know every command word");

std::size_t skipSpaces(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    return pos;
}

// Fields are short: a plain loop beats a memchr call per field.
std::size_t tokenEnd(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] != ' ') ++pos;
    return pos;
}

// ------------------------------------------------ the quick pass
// Nearly every line is good, so it is parsed in one pass that builds nothing
// and gives up at the first thing out of the ordinary; only then does the
// careful pass below run, which finds and names what is wrong in the order
// the messages promise (the field count first, then each field in turn).
//
// It reads the line eight bytes at a time, packed as by packBytes, and works
// on local pointers: a char read may alias anything, so a position kept
// behind a reference would be stored and reloaded at every byte. It takes
// only lines of at least eight bytes (every good line is longer), so that a
// load of the eight bytes that end at the line's end stays inside the line.

constexpr std::size_t kQuickMinLine = 8;
constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The quick pass takes integers of up to eight digits; a longer one, even
// if only of leading zeros, is the careful pass's. So every number it meets
// is within int32, and only a range narrower than this needs checking.
constexpr std::int64_t kQuickMost = 99'999'999;

std::uint64_t loadEight(const char* p) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes;
}

// The bytes from `p` (before `end`) to at most eight on, zero-filled. Near
// the end, the load starts earlier and the bytes before `p` are shifted out.
std::uint64_t bytesFrom(const char* p, const char* end) {
    const char* const from = std::min(p, end - 8);
    return loadEight(from) >> (8 * (p - from));
}

// Packed bytes with the first `count` (0..8) kept.
std::uint64_t firstBytes(std::uint64_t bytes, std::size_t count) {
    return count >= 8 ? bytes : bytes & ((std::uint64_t{1} << (8 * count)) - 1);
}

// Where the first space among packed bytes is, 0..7; 8 if there is none.
// The zero-byte test is exact up to the first zero byte, which is all
// countr_zero looks at; zero filling is not a space.
std::size_t firstSpace(std::uint64_t bytes) {
    const std::uint64_t x = bytes ^ (kEachByte * ' ');
    const std::uint64_t zeros = (x - kEachByte) & ~x & (kEachByte * 0x80);
    return static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
}

// The bytes less '0', each: a digit becomes its value. Subtracting all at
// once borrows across a byte only below a byte under '0', and such a byte is
// already not a digit, so every byte up to the first non-digit is exact.
std::uint64_t digitValues(std::uint64_t bytes) { return bytes - kEachByte * '0'; }

// How many of eight digit values are digits before the first that is not,
// 0..8. A value of 10 or more shows by its top bit, once 0x76 is added (or
// at once, from 0x80 up); a carry out of that byte is past what counts.
std::size_t leadingDigits(std::uint64_t values) {
    const std::uint64_t notDigit = (values | (values + kEachByte * 0x76)) & (kEachByte * 0x80);
    return static_cast<std::size_t>(std::countr_zero(notDigit)) / 8;
}

// The number the first `count` (1..8) digit values write, most significant
// first: moved to the top, they have leading zeros below; then neighbours
// are combined into 2-digit numbers in every other byte, and those into one.
// Most numbers have four digits or fewer, which take half the work.
// The multiplications wrap on purpose: what spills over the top is unused.
std::uint32_t digitsValue(std::uint64_t values, std::size_t count) {
    if (count <= 4) {
        auto v = static_cast<std::uint32_t>(values << (8 * (4 - count)));
        v = v * 10 + (v >> 8);
        return (v & 0xFF) * 100 + ((v >> 16) & 0xFF);
    }
    std::uint64_t v = values << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    constexpr std::uint64_t kBytes0And4 = 0x000000FF000000FF;
    v = ((v & kBytes0And4) * (100 + (std::uint64_t{1000000} << 32)) +
         ((v >> 16) & kBytes0And4) * (1 + (std::uint64_t{10000} << 32))) >> 32;
    return static_cast<std::uint32_t>(v);
}

const char* skipSpaces(const char* p, const char* end) {
    while (p != end && *p == ' ') ++p;
    return p;
}

// The command word at `p` and its syntax, or nullptr when it is none (which
// the careful pass reports). Moves `p` past the word.
const Syntax* quickWord(const char*& p, const char* end) {
    const std::uint64_t bytes = bytesFrom(p, end);
    std::size_t length = firstSpace(bytes);
    if (length == 8) {
        const char* q = p + std::min<std::ptrdiff_t>(end - p, 8);
        while (q != end && *q != ' ') ++q;
        length = static_cast<std::size_t>(q - p);
    }
    const Syntax* s = candidateFor(std::string_view(p, length));
    if (s == nullptr) return nullptr;
    const bool same = length <= 8 ? firstBytes(bytes, length) == s->head
                                  : bytes == s->head && loadEight(p + length - 8) == s->tail;
    p += length;
    return same ? s : nullptr;
}

// One to eight digits at `p` (before `end`) that, with the sign given,
// make a number within `bounds`. Returns where the digits end, or nullptr.
// What follows them is the caller's to check.
template <Bounds bounds, bool negative>
[[gnu::always_inline]] inline const char* scanDigits(const char* p, const char* end, std::int32_t& value) {
    const std::uint64_t values = digitValues(bytesFrom(p, end));
    const std::size_t count = leadingDigits(values);
    if (count == 0) return nullptr;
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

// The fields after the word of the command `op`, from `p`. One function per
// command, so that its field count and ranges are constants.
template <Op op>
bool quickFields(const char* p, const char* end, Command& out) {
    constexpr const Syntax& s = syntaxOf(op);
    const bool good = [&]<std::size_t... field>(std::index_sequence<field...>) {
        // Each field in turn, stopping at the first that is not good.
        return (((p = nextField(p, end)) != nullptr &&
                 (p = scanInteger<s.fields[field].bounds>(p, end, out.n[field])) != nullptr) &&
                ...);
    }(std::make_index_sequence<static_cast<std::size_t>(s.count)>());
    if (!good) return false;
    if constexpr (s.textName.empty()) {
        return skipSpaces(p, end) == end;
    } else {
        // The one space after the last field (or the word) starts the text.
        if (p == end || *p != ' ') return false;
        out.text = std::string_view(p + 1, static_cast<std::size_t>(end - p - 1));
        return op != Op::SaveImg || !out.text.empty();
    }
}

using QuickFields = bool (*)(const char* p, const char* end, Command& out);

template <std::size_t... index>
constexpr std::array<QuickFields, sizeof...(index)> quickFieldsTable(std::index_sequence<index...>) {
    return {&quickFields<static_cast<Op>(index)>...};
}

// quickFields for each command, indexed by Op.
constexpr auto kQuickFields = quickFieldsTable(std::make_index_sequence<kSyntax.size()>());

// True when the line is good; `out` then holds it.
bool parseQuickly(std::string_view line, Command& out) {
    if (line.size() < kQuickMinLine) return false;
    const char* const end = line.data() + line.size();
    const char* p = skipSpaces(line.data(), end);
    if (p == end) return false;
    const Syntax* s = quickWord(p, end);
    if (s == nullptr) return false;
    out = Command{};
    out.op = s->op;
    return kQuickFields[static_cast<std::size_t>(s->op)](p, end, out);
}

// ------------------------------------------------ the careful pass

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + string.
std::string quoted(std::string_view bytes) {
    std::string text(1, '\'');
    text += printable(bytes);
    text += '\'';
    return text;
}

std::string numbersPhrase(int count) {
    return std::to_string(count) + (count == 1 ? " number" : " numbers");
}

// "'circle' takes 3 numbers", "'setfont' takes 2 numbers and a face name".
std::string takes(const Syntax& s) {
    std::string what = quoted(s.word) + " takes ";
    if (s.textName.empty()) return what + numbersPhrase(s.count);
    if (s.count > 0) what += numbersPhrase(s.count) + " and ";
    return what + "a " + std::string(s.textName);
}

std::string rangeRule(Range range) {
    switch (range) {
    case Range::Any: break;
    case Range::Colour: return "be a colour 0..0xFFFFFF";
    case Range::NonNegative: return "be >= 0";
    case Range::Positive: return "be >= 1";
    case Range::FontHeight:
        return "be " + std::to_string(kMinFontHeight) + ".." + std::to_string(kMaxFontHeight);
    }
    return {};
}

std::string checkRange(const Field& field, std::int32_t value) {
    if (value >= field.bounds.least && value <= field.bounds.most) return {};
    return quoted(field.name) + " must " + rangeRule(field.range) + ", got " + std::to_string(value);
}

std::string parseInteger(const Field& field, std::string_view token, std::int32_t& value) {
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return quoted(field.name) + " does not fit in 32 bits: " + quoted(token);
    if (ec != std::errc{} || ptr != end)
        return quoted(field.name) + " is not an integer: " + quoted(token);
    return checkRange(field, value);
}

// Splits off the integer tokens and the text; checks only how many there are.
std::string splitFields(const Syntax& s, std::string_view line, std::size_t pos,
                        std::array<std::string_view, 5>& tokens, std::string_view& text) {
    for (int i = 0; i < s.count; ++i) {
        pos = skipSpaces(line, pos);
        if (pos == line.size()) return takes(s) + ", got " + std::to_string(i);
        const std::size_t end = tokenEnd(line, pos);
        tokens[static_cast<std::size_t>(i)] = line.substr(pos, end - pos);
        pos = end;
    }
    if (!s.textName.empty()) {
        if (pos == line.size())
            return takes(s) + ", got " + (s.count > 0 ? "no " + std::string(s.textName) : "none");
        text = line.substr(pos + 1);
        return {};
    }
    int extra = 0;
    for (pos = skipSpaces(line, pos); pos < line.size(); pos = skipSpaces(line, tokenEnd(line, pos)))
        ++extra;
    if (extra > 0) return takes(s) + ", got " + std::to_string(s.count + extra);
    return {};
}

// The whole line, with what is wrong with it named; out of line, so that
// the quick pass's caller stays small.
[[gnu::noinline, gnu::cold]] std::string parseCarefully(std::string_view line, Command& out) {
    const std::size_t start = skipSpaces(line, 0);
    const std::size_t wordEnd = tokenEnd(line, start);
    const std::string_view word = line.substr(start, wordEnd - start);
    const Syntax* s = findSyntax(word);
    if (s == nullptr) return "unknown command " + quoted(word);

    out = Command{};
    out.op = s->op;
    std::array<std::string_view, 5> tokens;
    if (std::string wrong = splitFields(*s, line, wordEnd, tokens, out.text); !wrong.empty()) return wrong;
    for (int i = 0; i < s->count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (std::string wrong = parseInteger(s->fields[at], tokens[at], out.n[at]); !wrong.empty())
            return wrong;
    }
    if (s->op == Op::SaveImg && out.text.empty()) return "'saveimg' needs a file name, got an empty one";
    return {};
}

}  // namespace

std::string printable(std::string_view bytes, std::size_t limit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    if (bytes.size() > limit) out += "...";
    return out;
}

std::string_view commandWord(Op op) { return syntaxOf(op).word; }

std::string parseCommand(std::string_view line, Command& out) {
    if (parseQuickly(line, out)) return {};
    return parseCarefully(line, out);
}

}  // namespace scn
