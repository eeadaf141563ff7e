// Fuzz harness: the font memo's reader on arbitrary files; what it accepts must survive a rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "font_memo.h"

namespace {

bool sameEntries(const std::vector<scn::FontMemo::Entry>& a, const std::vector<scn::FontMemo::Entry>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].query == b[i].query) || a[i].answer.size() != b[i].answer.size()) return false;
        for (std::size_t j = 0; j < a[i].answer.size(); ++j) {
            const scn::FontCandidate& x = a[i].answer[j];
            const scn::FontCandidate& y = b[i].answer[j];
            if (x.file != y.file || x.index != y.index || (x.coverage == nullptr) != (y.coverage == nullptr)) {
                return false;
            }
            if (x.coverage != nullptr && !(*x.coverage == *y.coverage)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    scn::FontWorld world;
    std::vector<scn::FontMemo::Entry> entries;
    if (!scn::FontMemo::parse(text, world, entries)) return 0;
    // Accepted: writing it out again and reading that back gives the same memo.
    scn::FontWorld again;
    std::vector<scn::FontMemo::Entry> entriesAgain;
    if (!scn::FontMemo::parse(scn::FontMemo::format(world, entries), again, entriesAgain) ||
        !(again == world) || !sameEntries(entriesAgain, entries)) {
        std::fprintf(stderr, "a memo that was read did not read back the same after writing\n");
        std::abort();
    }
    for (const auto& e : entries) {
        for (const auto& c : e.answer) {
            for (std::size_t p = 0; c.coverage && p < c.coverage->pageCount(); ++p) {
                // Every page base in order and in range, as Coverage promises.
                if (c.coverage->baseAt(p) % 256 != 0 || c.coverage->baseAt(p) >= 0x110000) std::abort();
                if (p > 0 && c.coverage->baseAt(p) <= c.coverage->baseAt(p - 1)) std::abort();
            }
        }
    }
    return 0;
}
