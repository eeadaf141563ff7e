// Which characters a font has, kept apart from fontconfig so that the memo can store and read it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scn {

// A font's characters in pages of 256, as a fontconfig charset holds them:
// one bit a character, eight 32-bit words a page, pages in increasing order.
class Coverage {
public:
    static constexpr std::size_t kPageWords = 8;
    using Page = std::array<std::uint32_t, kPageWords>;
    // Unicode's code space: no page starts at or past it.
    static constexpr std::uint32_t kCodeSpace = 0x110000;
    static constexpr std::size_t kMaxPages = kCodeSpace / 256;

    bool has(char32_t c) const;
    // Pages come in increasing order, each base a multiple of 256 below
    // kCodeSpace. Returns false, adding nothing, for one that does not.
    bool addPage(std::uint32_t base, const Page& bits);

    std::size_t pageCount() const { return bases_.size(); }
    std::uint32_t baseAt(std::size_t i) const { return bases_[i]; }
    const Page& pageAt(std::size_t i) const { return pages_[i]; }
    bool operator==(const Coverage&) const = default;

private:
    std::vector<std::uint32_t> bases_;
    std::vector<Page> pages_;
};

}  // namespace scn
