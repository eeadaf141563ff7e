// Remembering fontconfig's answers between runs, so that a run can skip reading its configuration.
#pragma once

#include <fontconfig/fontconfig.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fontmemo/query.h"

namespace scn {

// Which characters a font has, in pages of 256: a copy of a fontconfig
// charset that lives without fontconfig.
class Coverage {
public:
    static constexpr std::size_t kPageWords = 8;
    using Page = std::array<std::uint32_t, kPageWords>;

    bool has(char32_t c) const;
    // Pages come in increasing order, each base a multiple of 256 below
    // 0x110000. Returns false, adding nothing, for one that does not.
    bool addPage(std::uint32_t base, const Page& bits);

    std::size_t pageCount() const { return bases_.size(); }
    std::uint32_t baseAt(std::size_t i) const { return bases_[i]; }
    const Page& pageAt(std::size_t i) const { return pages_[i]; }
    bool operator==(const Coverage&) const = default;

private:
    std::vector<std::uint32_t> bases_;
    std::vector<Page> pages_;
};

// One font of fontconfig's sorted list for a query.
struct FontCandidate {
    std::string file;
    int index = 0;
    std::shared_ptr<const Coverage> coverage;  // null: fontconfig gave none; never a fallback

    // Coverage compared by value.
    bool operator==(const FontCandidate& o) const {
        const bool sameCoverage = coverage == nullptr || o.coverage == nullptr
                                      ? coverage == o.coverage
                                      : *coverage == *o.coverage;
        return file == o.file && index == o.index && sameCoverage;
    }
};

// The state of one file or folder that fontconfig's answers depend on.
struct FontStamp {
    std::string path;
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const FontStamp&) const = default;
};

FontStamp stampOf(const std::string& path);

// What fontconfig's answers depend on besides the query: its version, the
// environment it reads, and its configuration files and font folders (a new
// or changed font changes its folder's time, as fontconfig's own cache relies on).
struct FontWorld {
    int version = 0;
    std::string environment;
    std::vector<FontStamp> stamps;
    bool operator==(const FontWorld&) const = default;
};

// A fontconfig charset, copied.
std::shared_ptr<const Coverage> coverageOf(const FcCharSet* charset);

// The world `config` was loaded in, as it is now.
FontWorld fontWorldOf(FcConfig* config);

// The version and environment as they are now, with no stamps yet.
FontWorld currentFontBasics();

// True when the version, the environment and every stamp are as they are now.
bool stillCurrent(const FontWorld& world);

// Files fontconfig reads if they exist, in Debian's configuration, whose
// appearance must also be noticed: the user's own configuration.
std::vector<std::string> optionalFontConfigPaths();

// Fontconfig's answers, read from and written to one file.
//
// What it is, candidly: answers are taken as current while fontconfig's
// version, the environment variables it reads, and the time, size and inode
// of every configuration file, configuration folder and font folder it
// reported (and of the user's usual configuration paths) are unchanged. A
// file that some configuration includes only if present, elsewhere than
// those paths, is not noticed when it appears; deleting the memo file makes
// the next run ask fontconfig again. The file holds at most kMaxQueries
// answers, of at most kMaxFonts fonts in all; anything malformed or over a
// limit is ignored as a whole, and nothing over a limit is written.
class FontMemo {
public:
    static constexpr std::size_t kMaxQueries = 32;
    static constexpr std::size_t kMaxCandidates = 1024;  // per answer
    static constexpr std::size_t kMaxFonts = 1024;       // in all answers together
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // Reads `path` if it holds answers for the world as it is now; an empty
    // path makes a memo that neither reads nor writes.
    explicit FontMemo(std::string path);

    // The remembered answer for the query, or null.
    const std::vector<FontCandidate>* find(const FontQuery& query) const;

    // Records an answer fontconfig gave in `world`; answers from another
    // world are forgotten. Rewrites the file (a temporary file and a rename);
    // a failure to write changes nothing but the time the next run takes.
    void remember(const FontQuery& query, std::vector<FontCandidate> answer, const FontWorld& world);

    // The file's text for these answers, and back; parse returns false for
    // anything malformed. Exposed for tests.
    struct Entry {
        FontQuery query;
        std::vector<FontCandidate> answer;
        bool operator==(const Entry&) const = default;
    };
    static std::string format(const FontWorld& world, const std::vector<Entry>& entries);
    static bool parse(const std::string& text, FontWorld& world, std::vector<Entry>& entries);

private:
    void write(const std::string& text) const;
    std::size_t fontCount() const;

    std::string path_;
    FontWorld world_;
    std::vector<Entry> entries_;  // most recently remembered first
};

// $XDG_CACHE_HOME/scnplay/font-memo, else $HOME/.cache/scnplay/font-memo,
// else empty (no memo). Relative XDG_CACHE_HOME is ignored, as the XDG rules say.
std::string defaultFontMemoPath();

}  // namespace scn
