// The font memo: the answers it holds, when it rewrites its file (once, at the end), and where the file lives;
// fonts' coverage by page.
#include "fontmemo/font_memo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <string_view>
#include <utility>

#include "font_world_p.h"
#include "memo_file_p.h"

namespace scn {

// A lookup by page and bit.
bool Coverage::has(char32_t c) const {
    const std::uint32_t base = static_cast<std::uint32_t>(c) & ~0xFFu;
    const auto it = std::lower_bound(bases_.begin(), bases_.end(), base);
    if (it == bases_.end() || *it != base) return false;
    const Page& page = pages_[static_cast<std::size_t>(it - bases_.begin())];
    const std::uint32_t bit = static_cast<std::uint32_t>(c) & 0xFF;
    return (page[bit / 32] >> (bit % 32) & 1) != 0;
}

bool Coverage::addPage(std::uint32_t base, const Page& bits) {
    if (base % 256 != 0 || base >= kCodeSpace || (!bases_.empty() && base <= bases_.back())) return false;
    bases_.push_back(base);
    pages_.push_back(bits);
    return true;
}

FontMemo::FontMemo(std::string path) : path_(std::move(path)) {
    if (path_.empty()) return;
    std::string text;
    const MemoFileState state = readMemoFile(path_, kMaxFileBytes, text);
    mayWrite_ = state != MemoFileState::Untrusted;
    if (state != MemoFileState::Trusted) return;
    if (!parse(text, world_, entries_) || !stillCurrent(world_)) {
        world_ = {};
        entries_.clear();
    }
}

const std::vector<FontCandidate>* FontMemo::find(const FontQuery& query) const {
    for (const Entry& e : entries_) {
        if (e.query == query) return &e.answer;
    }
    return nullptr;
}

// What parse would refuse is never kept: an answer too long to keep is left
// out. Nothing is written here: a file naming thousands of faces asks
// fontconfig thousands of times, and one write at the end (save) costs what
// one answer's does.
void FontMemo::remember(const FontQuery& query, std::vector<FontCandidate> answer, const FontWorld& world) {
    if (!mayWrite_ || answer.size() > kMaxCandidates || world.stamps.empty() || world.stamps.size() > kMaxStamps) {
        return;
    }
    if (world == world_) {
        // The same answer again (a check that found the memo right): nothing to write.
        if (const std::vector<FontCandidate>* known = find(query); known != nullptr && *known == answer) return;
    } else {
        world_ = world;
        entries_.clear();
    }
    std::erase_if(entries_, [&](const Entry& e) { return e.query == query; });
    if (entries_.size() == kMaxQueries) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{query, std::move(answer)});
    changed_ = true;
}

// The oldest answers go while they name more fonts than a memo may; a memo
// that would still be larger than kMaxFileBytes is not written at all,
// rather than formatted again and again to find what fits.
void FontMemo::save() {
    if (!changed_) return;
    changed_ = false;
    while (entries_.size() > 1 && fontCount() > kMaxFonts) entries_.pop_back();
    if (fontCount() > kMaxFonts) return;
    const std::string text = format(world_, entries_);
    if (text.size() <= kMaxFileBytes) write(text);
}

// A destructor may not throw: a memo that cannot be formatted for want of
// memory is lost, which costs only time.
FontMemo::~FontMemo() {
    try {
        save();
    } catch (const std::bad_alloc&) {
    }
}

std::size_t FontMemo::fontCount() const {
    std::set<std::pair<std::string_view, int>> fonts;
    for (const Entry& e : entries_) {
        for (const FontCandidate& c : e.answer) fonts.emplace(c.file.str(), c.index);
    }
    return fonts.size();
}

// Another run may write at the same time: each writes a whole file of its
// own and renames it into place, so a reader sees one whole file or another.
void FontMemo::write(const std::string& text) const { writeMemoFile(path_, text); }

// A HOME that is missing, or another user's (root run with a user's HOME,
// as sudo -E leaves it), gives no memo: nothing is read from it, and
// nothing is made in it.
std::string defaultFontMemoPath() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/scnplay/font-memo";
    const char* home = std::getenv("HOME");
    struct stat info {};
    if (home == nullptr || home[0] != '/' || ::stat(home, &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        return {};
    }
    return std::string(home) + "/.cache/scnplay/font-memo";
}

}  // namespace scn
