// The font memo's fields: hex text for names and coverage, numbers, lines split at spaces (private to fontmemo).
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fontmemo/font_memo.h"

namespace scn {

// Paths and names go into the file as hex, so that no byte of theirs (a
// space, a line end) can shift the fields; "-" stands for the empty string,
// as a field is never empty.
std::string toHex(std::string_view bytes);
// False for anything but lower-case hex digits in pairs, or "-".
bool fromHex(std::string_view hex, std::string& out);

// A font's pages as one field: per page its base and its eight words, each
// as eight hex digits, so that reading them is a plain loop.
std::string pagesToHex(const Coverage& coverage);
// Reads exactly `pages` pages into `coverage`; false for anything else.
bool pagesFromHex(std::string_view hex, std::size_t pages, Coverage& coverage);

// Splits a line at single spaces.
std::vector<std::string_view> fieldsOf(std::string_view line);

// The whole field as a number; false for anything else, the empty field included.
template <typename T>
bool number(std::string_view text, T& out, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc{} && at == end && !text.empty();
}

}  // namespace scn
