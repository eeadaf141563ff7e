// The font memo's fields: hex text for names and coverage, lines split at spaces.
#include "memo_fields_p.h"

#include <array>
#include <cstdint>

namespace scn {
namespace {

// Turns strings and coverage pages into lower-case hex and back, and cuts lines into fields. The
// readers return false at the first wrong digit or length. Their output may then be partly filled,
// so a caller must drop it.
constexpr char kDigits[] = "0123456789abcdef";
constexpr std::size_t kWordDigits = 8;
// A base and eight words of bits: 9 x 8 = 72 digits a page.
constexpr std::size_t kPageDigits = (1 + Coverage::kPageWords) * kWordDigits;

// A table: the memo's coverage is most of its bytes, read on every start.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> t{};
    // Upper-case letters stay -1 too, so a byte has one spelling; readFont tells fonts apart by
    // their hex.
    t.fill(-1);
    for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) t['a' + d] = static_cast<std::int8_t>(10 + d);
    return t;
}();

// Without the cast, a byte above 0x7F could index below zero where char is signed.
int hexDigit(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

void appendWord(std::string& out, std::uint32_t w) {
    // Leading zeros stay, for a fixed width: 0x4E00 becomes 00004e00.
    for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(w >> shift) & 15];
}

// Eight hex digits at `at` as one word.
bool wordAt(std::string_view hex, std::size_t at, std::uint32_t& w) {
    // Checks no bounds: the caller makes sure that eight characters follow `at`.
    w = 0;
    for (std::size_t i = 0; i < kWordDigits; ++i) {
        const int d = hexDigit(hex[at + i]);
        if (d < 0) return false;
        w = w << 4 | static_cast<std::uint32_t>(d);
    }
    return true;
}

}  // namespace

std::string toHex(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out.empty() ? "-" : out;
}

bool fromHex(std::string_view hex, std::string& out) {
    out.clear();
    if (hex == "-") return true;
    if (hex.empty() || hex.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi << 4 | lo);
    }
    return true;
}

std::string pagesToHex(const Coverage& coverage) {
    std::string out;
    out.reserve(coverage.pageCount() * kPageDigits);
    for (std::size_t p = 0; p < coverage.pageCount(); ++p) {
        appendWord(out, coverage.baseAt(p));
        for (const std::uint32_t w : coverage.pageAt(p)) appendWord(out, w);
    }
    return out;
}

bool pagesFromHex(std::string_view hex, std::size_t pages, Coverage& coverage) {
    // This keeps every wordAt below inside the field; zero pages match an empty one.
    if (hex.size() != pages * kPageDigits) return false;
    for (std::size_t at = 0; at < hex.size(); at += kPageDigits) {
        std::uint32_t base = 0;
        Coverage::Page page{};
        if (!wordAt(hex, at, base)) return false;
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (!wordAt(hex, at + kWordDigits * (i + 1), page[i])) return false;
        }
        // Pages out of order or repeated fail here, whatever the text says.
        if (!coverage.addPage(base, page)) return false;
    }
    return true;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        // For the last field `space` is npos, and substr cuts the huge count to what is left. An
        // empty line still gives one empty field, so MemoReader::read can take f[0].
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return fields;
        start = space + 1;
    }
}

}  // namespace scn
