// The font memo: the answers it holds, when it rewrites its file, and where the file lives.
#include "fontmemo/font_memo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/atomic_file.h"
#include "core/files.h"

namespace scn {
namespace {

// mkdir -p, private to the user: the memo says which fonts they use.
void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

}  // namespace

FontMemo::FontMemo(std::string path) : path_(std::move(path)) {
    std::string text;
    if (path_.empty() || !readSmallFile(path_, kMaxFileBytes, text)) return;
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

// What parse would refuse is never written: an answer too long to keep is
// left out, and the oldest answers go while the file would be too large.
void FontMemo::remember(const FontQuery& query, std::vector<FontCandidate> answer, const FontWorld& world) {
    if (path_.empty() || answer.size() > kMaxCandidates || world.stamps.size() > kMaxStamps) return;
    if (!(world == world_)) {
        world_ = world;
        entries_.clear();
    }
    std::erase_if(entries_, [&](const Entry& e) { return e.query == query; });
    if (entries_.size() == kMaxQueries) entries_.pop_back();
    entries_.insert(entries_.begin(), Entry{query, std::move(answer)});
    std::string text = format(world_, entries_);
    while (entries_.size() > 1 && (text.size() > kMaxFileBytes || fontCount() > kMaxFonts)) {
        entries_.pop_back();
        text = format(world_, entries_);
    }
    if (text.size() <= kMaxFileBytes && fontCount() <= kMaxFonts) write(text);
}

std::size_t FontMemo::fontCount() const {
    std::set<std::pair<std::string, int>> fonts;
    for (const Entry& e : entries_) {
        for (const FontCandidate& c : e.answer) fonts.emplace(c.file, c.index);
    }
    return fonts.size();
}

// Another run may write at the same time: each writes a whole file of its
// own and renames it into place, so a reader sees one whole file or another.
void FontMemo::write(const std::string& text) const {
    makeFolders(folderOf(path_));
    AtomicFile file;
    if (!file.create(path_, ".font-memo-", 0600).ok() || !file.write(text).ok()) return;
    [[maybe_unused]] const Status ignored = file.commit(Durability::Unsynced);  // a lost memo costs only time
}

std::string defaultFontMemoPath() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/scnplay/font-memo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/scnplay/font-memo";
    return {};
}

}  // namespace scn
