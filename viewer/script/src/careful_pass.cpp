// The careful pass of the parser: any line, and when it is bad, what is wrong with it, named, as messages show lines.
//
// It runs only for the lines the quick pass declines, nearly all of them bad,
// so it is written for its messages rather than for speed; every message is
// built only once a fault is found.
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "passes_p.h"
#include "syntax_p.h"

namespace scn::parsing {

// Built by appending: g++ 12 at -O3 warns falsely (-Wrestrict) on "'" + string.
std::string quoted(std::string_view bytes) {
    std::string text(1, '\'');
    text += printable(bytes);
    text += '\'';
    return text;
}

// A tab where only a space separates is never right, and the count or the
// field it spoils would only mislead: this says what is wrong instead.
Status tabBetweenFields(std::size_t at) {
    return Status::failure("a tab at column " + std::to_string(at + 1) + ": fields are separated by spaces, not tabs");
}

// The same for a comma, as in "line 1,2,3,4": the count it spoils ("takes 4
// numbers, got 1") would not say why.
Status commaBetweenFields(std::size_t at) {
    return Status::failure("a comma at column " + std::to_string(at + 1) +
                           ": fields are separated by spaces, not commas");
}

namespace {

std::size_t skipSpaces(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    return pos;
}

// Fields are short: a plain loop, not a memchr call per field.
std::size_t tokenEnd(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] != ' ') ++pos;
    return pos;
}

std::string numbersPhrase(std::int64_t count) {
    if (count == 0) return "no numbers";
    return std::to_string(count) + (count == 1 ? " number" : " numbers");
}

// "'circle' takes 3 numbers", "'setfont' takes 2 numbers and a face name".
std::string takes(const Syntax& s) {
    std::string what = quoted(s.word) + " takes ";
    if (s.textName.empty()) return what + numbersPhrase(s.count);
    if (s.count > 0) what += numbersPhrase(s.count) + " and ";
    return what + "a " + std::string(s.textName);
}

std::string rangeRule(const Field& field) {
    switch (field.range) {
    case FieldRange::Colour: return "be a colour 0..0xFFFFFF";
    case FieldRange::NonNegative: return "be >= 0";
    case FieldRange::Positive: return "be >= 1";
    default: return "be " + std::to_string(field.bounds.least) + ".." + std::to_string(field.bounds.most);
    }
}

Status checkRange(const Field& field, std::int32_t value) {
    if (value >= field.bounds.least && value <= field.bounds.most) return {};
    return Status::failure(quoted(field.name) + " must " + rangeRule(field) + ", got " + std::to_string(value));
}

// A colour written as 0xRRGGBB or #RRGGBB, as a web page or C source would,
// or a pattern byte as 0xNN, as C source writes a fill pattern, where a
// decimal number is due: what to write instead.
std::optional<Status> hexAdvice(const Field& field, std::string_view token) {
    const bool colour = field.range == FieldRange::Colour;
    std::string_view digits = token;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
    } else if (colour && digits.starts_with('#')) {
        digits.remove_prefix(1);
    } else {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.empty() || ptr != digits.data() + digits.size()) return std::nullopt;
    const std::string what = colour ? "colour" : "byte";
    const auto most = static_cast<std::uint64_t>(field.bounds.most);
    if (ec != std::errc{} || value > most) {
        return Status::failure(quoted(field.name) + " must be a decimal " + what + " 0.." + std::to_string(most) +
                               ", and " + quoted(token) + " is past " + (colour ? "0xFFFFFF" : "0xFF"));
    }
    return Status::failure(quoted(field.name) + " must be a decimal " + what + ": write " + std::to_string(value) +
                           " for " + printable(token));
}

// Any other integer written as 0x..., as C source would: its decimal value,
// and the field's rule when that value breaks it.
std::optional<Status> hexIntegerAdvice(const Field& field, std::string_view token) {
    const bool negative = token.starts_with('-');
    std::string_view digits = token.substr(negative ? 1 : 0);
    if (!digits.starts_with("0x") && !digits.starts_with("0X")) return std::nullopt;
    digits.remove_prefix(2);
    std::uint64_t magnitude = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, 16);
    if (digits.empty() || ptr != digits.data() + digits.size()) return std::nullopt;
    const std::string written = printable(token);
    constexpr std::uint64_t kLargestMagnitude = std::uint64_t{1} << 31;  // -2^31 fits, +2^31 does not
    if (ec != std::errc{} || magnitude > kLargestMagnitude || (!negative && magnitude == kLargestMagnitude)) {
        return Status::failure(quoted(field.name) + " must be decimal, and " + written + " does not fit in 32 bits");
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < field.bounds.least || value > field.bounds.most) {
        return Status::failure(quoted(field.name) + " must " + rangeRule(field) + ", written in decimal: " + written +
                               " is " + std::to_string(value));
    }
    return Status::failure(quoted(field.name) + " must be decimal: write " + std::to_string(value) + " for " + written);
}

Status parseInteger(const Field& field, std::string_view token, std::int32_t& value) {
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value);
    if (ec == std::errc::result_out_of_range && ptr == end)
        return Status::failure(quoted(field.name) + " does not fit in 32 bits: " + quoted(token));
    if (ec != std::errc{} || ptr != end) {
        const bool hexHasItsOwnAdvice = field.range == FieldRange::Colour || field.range == FieldRange::PatternByte;
        std::optional<Status> advice = hexHasItsOwnAdvice ? hexAdvice(field, token) : hexIntegerAdvice(field, token);
        if (advice) return std::move(*advice);
        return Status::failure(quoted(field.name) + " is not an integer: " + quoted(token));
    }
    return checkRange(field, value);
}

// A NUL byte would end a file name or a face name where the system reads
// it, so that `saveimg notes.txt<NUL>.png` replaced notes.txt: no text field
// may hold one.
Status nulInText(const Syntax& s, std::size_t at) {
    return Status::failure("a NUL byte at column " + std::to_string(at + 1) + ", in the " + std::string(s.textName) +
                           ": no text field may hold one");
}

// Splits off the integer tokens and the text; checks only how many there
// are. `fieldsEnd` becomes where the integer fields end: the text's start,
// or the line's end.
Status splitFields(const Syntax& s, std::string_view line, std::size_t pos,
                   std::array<std::string_view, kMaxFields>& tokens, std::string_view& text, std::size_t& fieldsEnd) {
    fieldsEnd = line.size();
    for (int i = 0; i < s.count; ++i) {
        pos = skipSpaces(line, pos);
        if (pos == line.size()) return Status::failure(takes(s) + ", got " + std::to_string(i));
        const std::size_t end = tokenEnd(line, pos);
        tokens[static_cast<std::size_t>(i)] = line.substr(pos, end - pos);
        pos = end;
    }
    if (!s.textName.empty()) {
        if (pos == line.size()) {
            const std::string got = s.count > 0 ? "no " + std::string(s.textName) : "none";
            return Status::failure(takes(s) + ", got " + got);
        }
        text = line.substr(pos + 1);
        fieldsEnd = pos + 1;
        return {};
    }
    int extra = 0;
    for (pos = skipSpaces(line, pos); pos < line.size(); pos = skipSpaces(line, tokenEnd(line, pos))) ++extra;
    if (extra > 0) return Status::failure(takes(s) + ", got " + std::to_string(s.count + extra));
    return {};
}

// The rule field `at` is read by, now that the fields before it are known:
// setlinestyle's pattern is ranged for the user's style only.
const Field& fieldRead(const Syntax& s, std::size_t at, const Command& out) {
    const bool userDash = s.op == Op::SetLineStyle && at == 1 && out.numbers[0] == kUserLineStyle;
    return userDash ? kDashPatternField : s.fields[at];
}

// The fields after the command word: how many, then each in turn.
Status parseFields(const Syntax& s, std::string_view line, std::size_t wordEnd, Command& out, std::size_t& fieldsEnd) {
    std::array<std::string_view, kMaxFields> tokens;
    if (Status split = splitFields(s, line, wordEnd, tokens, out.text, fieldsEnd); !split.ok()) return split;
    const auto count = static_cast<std::size_t>(s.count);
    for (std::size_t at = 0; at < count; ++at) {
        std::int32_t& held = at < kHeldFields ? out.numbers[at] : out.coordinates[at - kHeldFields];
        if (Status number = parseInteger(fieldRead(s, at, out), tokens[at], held); !number.ok()) return number;
    }
    if (count > kHeldFields) out.coordinatesRead = static_cast<std::int32_t>(count - kHeldFields);
    if ((s.op == Op::SaveImg || s.op == Op::SaveAnim) && out.text.empty())
        return Status::failure(quoted(s.word) + " needs a file name, got an empty one");
    if (const std::size_t nul = out.text.find('\0'); nul != std::string_view::npos)
        return nulInText(s, fieldsEnd + nul);
    return {};
}

// How many fields `text` holds.
std::int64_t countFields(std::string_view text) {
    std::int64_t count = 0;
    for (std::size_t pos = skipSpaces(text, 0); pos < text.size(); pos = skipSpaces(text, tokenEnd(text, pos))) ++count;
    return count;
}

// "x1", "y1", "x2", ...: what a message calls the integer at `index` of a point list.
std::string coordinateName(std::int64_t index) {
    std::string name(1, index % 2 == 0 ? 'x' : 'y');
    name += std::to_string(index / 2 + 1);
    return name;
}

// drawpoly and fillpoly, after the word at `pos`: n, judged first as it
// sets how many numbers follow, then their count, then each in turn.
Status parsePointList(const Syntax& s, std::string_view line, std::size_t pos, Command& out) {
    pos = skipSpaces(line, pos);
    if (pos == line.size()) return Status::failure(quoted(s.word) + " takes n and then 2n numbers, got none");
    const std::size_t nEnd = tokenEnd(line, pos);
    if (Status n = parseInteger(s.fields[0], line.substr(pos, nEnd - pos), out.numbers[0]); !n.ok()) return n;
    out.points = line.substr(nEnd);
    const std::int64_t wanted = 2 * std::int64_t{out.numbers[0]};
    if (const std::int64_t got = countFields(out.points); got != wanted) {
        return Status::failure(quoted(s.word) + " with n = " + std::to_string(out.numbers[0]) + " takes " +
                               numbersPhrase(wanted + 1) + ", got " + std::to_string(got + 1));
    }
    pos = 0;
    for (std::int64_t i = 0; i < wanted; ++i) {
        pos = skipSpaces(out.points, pos);
        const std::size_t end = tokenEnd(out.points, pos);
        std::int32_t coordinate;
        const std::string name = coordinateName(i);
        if (Status c = parseInteger(Field(name), out.points.substr(pos, end - pos), coordinate); !c.ok()) return c;
        pos = end;
    }
    return {};
}

}  // namespace

// Out of line and cold, so that parseCommand, the quick pass's caller, stays small.
[[gnu::noinline, gnu::cold]] Status parseCarefully(std::string_view line, Command& out) {
    const std::size_t start = skipSpaces(line, 0);
    const std::size_t wordEnd = tokenEnd(line, start);
    const std::string_view word = line.substr(start, wordEnd - start);
    const Syntax* s = findSyntax(word);
    if (s == nullptr) return unknownCommand(start, word);

    out = Command{};
    out.op = s->op;
    std::size_t fieldsEnd = line.size();
    Status parsed =
        s->pointList ? parsePointList(*s, line, wordEnd, out) : parseFields(*s, line, wordEnd, out, fieldsEnd);
    if (!parsed.ok()) {
        if (const std::size_t tab = line.find('\t'); tab < fieldsEnd) return tabBetweenFields(tab);
        if (const std::size_t comma = line.find(',', wordEnd); comma < fieldsEnd) return commaBetweenFields(comma);
    }
    return parsed;
}

}  // namespace scn::parsing

namespace scn {

std::string_view commandWord(Op op) { return parsing::syntaxOf(op).word; }

}  // namespace scn
