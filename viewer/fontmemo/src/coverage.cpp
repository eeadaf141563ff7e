// Which characters a font has: a lookup by page and bit.
#include "fontmemo/coverage.h"

#include <algorithm>

namespace scn {

// Bases and their bits sit in two parallel vectors, and the binary search here relies on addPage
// keeping the bases strictly rising. U+4E2D finds base 0x4E00, then tests bit 13 of word 1.
bool Coverage::has(char32_t c) const {
    const std::uint32_t base = static_cast<std::uint32_t>(c) & ~0xFFu;
    const auto it = std::lower_bound(bases_.begin(), bases_.end(), base);
    if (it == bases_.end() || *it != base) return false;
    const Page& page = pages_[static_cast<std::size_t>(it - bases_.begin())];
    const std::uint32_t bit = static_cast<std::uint32_t>(c) & 0xFF;
    return (page[bit / 32] >> (bit % 32) & 1) != 0;
}

bool Coverage::addPage(std::uint32_t base, const Page& bits) {
    // An equal base is refused too.
    if (base % 256 != 0 || base >= kCodeSpace || (!bases_.empty() && base <= bases_.back())) return false;
    bases_.push_back(base);
    pages_.push_back(bits);
    return true;
}

}  // namespace scn
