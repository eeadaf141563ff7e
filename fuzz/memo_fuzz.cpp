// Fuzz harness: the font memo's reader on arbitrary files and bodies; what it accepts must survive a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fontmemo/font_memo.h"

namespace {

// The input as a file, and as the body of one: random bytes almost never
// hold their own checksum, so the sealed form is what reaches the line parser.
bool parsedSomehow(const std::string& input, scn::FontWorld& world, std::vector<scn::FontMemo::Entry>& entries) {
    return scn::FontMemo::parse(input, world, entries) ||
           scn::FontMemo::parse(scn::FontMemo::sealed(input), world, entries);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    scn::FontWorld world;
    std::vector<scn::FontMemo::Entry> entries;
    if (!parsedSomehow(text, world, entries)) return 0;
    // Accepted: writing it out again and reading that back gives the same memo.
    scn::FontWorld again;
    std::vector<scn::FontMemo::Entry> entriesAgain;
    if (!scn::FontMemo::parse(scn::FontMemo::format(world, entries), again, entriesAgain) || !(again == world) ||
        !(entriesAgain == entries)) {
        std::fprintf(stderr, "a memo that was read did not read back the same after writing\n");
        std::abort();
    }
    for (const auto& e : entries) {
        for (const auto& c : e.answer) {
            for (std::size_t p = 0; c.coverage && p < c.coverage->pageCount(); ++p) {
                // Every page base in order and in range, as Coverage promises.
                if (c.coverage->baseAt(p) % 256 != 0 || c.coverage->baseAt(p) >= scn::Coverage::kCodeSpace)
                    std::abort();
                if (p > 0 && c.coverage->baseAt(p) <= c.coverage->baseAt(p - 1)) std::abort();
            }
        }
    }
    return 0;
}
