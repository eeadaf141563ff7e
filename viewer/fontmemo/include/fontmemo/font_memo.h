// fontmemo: fontconfig's answers remembered between runs, so that a run can skip reading its configuration.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scn {

// What one face name asks fontconfig for: the key of a remembered answer.
struct FontQuery {
    std::string family;    // UTF-8, given to fontconfig as a family name, never parsed
    bool chinese = false;  // ask for language zh-cn
    bool operator==(const FontQuery&) const = default;
};

// Which characters a font has, kept apart from fontconfig so that the memo
// can store and read it: in pages of 256, as a fontconfig charset holds
// them, one bit a character, eight 32-bit words a page, pages in increasing
// order.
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

// The state of one file or folder that fontconfig's answers depend on.
struct FontStamp {
    std::string path;
    bool exists = false;
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const FontStamp&) const = default;
};

// What fontconfig's answers depend on besides the query: its version, the
// environment it reads, and its configuration files and font folders (a new
// or changed font changes its folder's time, as fontconfig's own cache relies on).
struct FontWorld {
    int version = 0;
    std::string environment;
    std::vector<FontStamp> stamps;
    bool operator==(const FontWorld&) const = default;
};

// The world as it is now for a configuration that read `configurationPaths`
// (its files, its folders and its font folders, as fontconfig lists them):
// the version and environment, a stamp of each of those paths in their
// order, then a stamp of each of the user's own configuration paths, whose
// appearance must be noticed too (src/font_world_p.h).
FontWorld fontWorldWith(const std::vector<std::string>& configurationPaths);

// A font file's path, held once however many candidates name it: a memo
// lists one font in every answer that has it, and a copy of a candidate then
// costs a count, not the path.
class SharedPath {
public:
    SharedPath() = default;
    SharedPath(std::string path) : path_(std::make_shared<const std::string>(std::move(path))) {}
    SharedPath(const char* path) : SharedPath(std::string(path)) {}

    const std::string& str() const {
        static const std::string kEmpty;
        return path_ != nullptr ? *path_ : kEmpty;
    }
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }
    friend bool operator==(const SharedPath& a, const SharedPath& b) { return a.str() == b.str(); }

private:
    std::shared_ptr<const std::string> path_;
};

// One font of fontconfig's sorted list for a query.
struct FontCandidate {
    SharedPath file;
    int index = 0;
    std::shared_ptr<const Coverage> coverage;  // null: fontconfig gave none; never a fallback

    // Coverage compared by value.
    bool operator==(const FontCandidate& o) const {
        const bool sameCoverage =
            coverage == nullptr || o.coverage == nullptr ? coverage == o.coverage : *coverage == *o.coverage;
        return file == o.file && index == o.index && sameCoverage;
    }
};

// Fontconfig's answers, read from and written to one file.
//
// When the file is used: only when it and its folder belong to the
// effective user and neither is writable by group or others, and the file is
// a regular one (opened without following a link and without blocking, so a
// FIFO or a device there costs nothing). A memo that fails this is neither
// read nor written: fontconfig is asked on every run until it is removed. A
// memo that passes is read if its checksum (64 bits, FNV-1a over 8-byte
// words, of every byte before its end line) matches and it holds stamps;
// otherwise it is rewritten.
//
// What it is, candidly: answers are taken as current while fontconfig's
// version, the environment variables it reads, and the time, size and inode
// of every configuration file, configuration folder and font folder it
// reported (and of the user's usual configuration paths) are unchanged. A
// file that some configuration includes only if present, elsewhere than
// those paths, is not noticed when it appears; deleting the memo file makes
// the next run ask fontconfig again. The file holds at most kMaxQueries
// answers, of at most kMaxFonts fonts in all; anything malformed or over a
// limit is ignored as a whole, and nothing over a limit is written: the
// oldest answers are dropped to keep within kMaxFonts, and a memo whose text
// would still be over kMaxFileBytes is not written at all.
//
// Writes: at most one a memo's life, when save() is called or the memo
// goes, however many answers were remembered; none when nothing changed.
// The file's folder is made (0700) only inside a folder that already
// belongs to the user; nothing above it is ever made.
//
// Memory: reading holds the file's text, each font's path and coverage once
// (about half the bytes of their hex), and the answers' lists, at most
// kMaxQueries x kMaxCandidates entries of 40 bytes (1.3 MiB) however they
// are written.
class FontMemo {
public:
    static constexpr std::size_t kMaxQueries = 32;
    static constexpr std::size_t kMaxCandidates = 1024;  // per answer
    static constexpr std::size_t kMaxFonts = 1024;       // in all answers together
    // Far above any real configuration, low enough that a damaged file
    // costs nothing to refuse.
    static constexpr std::size_t kMaxStamps = 4096;
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    // Reads `path` if it holds answers for the world as it is now; an empty
    // path makes a memo that neither reads nor writes.
    explicit FontMemo(std::string path);
    // Saves what changed.
    ~FontMemo();
    FontMemo(const FontMemo&) = delete;
    FontMemo& operator=(const FontMemo&) = delete;

    // The remembered answer for the query, or null.
    const std::vector<FontCandidate>* find(const FontQuery& query) const;

    // Records an answer fontconfig gave in `world`; answers from another
    // world are forgotten. Nothing is written until save().
    void remember(const FontQuery& query, std::vector<FontCandidate> answer, const FontWorld& world);

    // Rewrites the file (a temporary file and a rename) if an answer was
    // remembered since the last save; a failure to write changes nothing but
    // the time the next run takes.
    void save();

    // The file's text for these answers, and back; parse returns false for
    // anything malformed, a checksum that does not match and a world without
    // stamps. sealed() ends a text with its checksum line, as format() does.
    // Exposed for tests and the fuzzer.
    struct Entry {
        FontQuery query;
        std::vector<FontCandidate> answer;
        bool operator==(const Entry&) const = default;
    };
    static std::string format(const FontWorld& world, const std::vector<Entry>& entries);
    static bool parse(const std::string& text, FontWorld& world, std::vector<Entry>& entries);
    static std::string sealed(std::string body);

private:
    void write(const std::string& text) const;
    std::size_t fontCount() const;

    std::string path_;
    bool mayWrite_ = false;  // false too for a memo or folder that is not the user's own
    bool changed_ = false;   // remembered since the last save
    FontWorld world_;
    std::vector<Entry> entries_;  // most recently remembered first
};

// $XDG_CACHE_HOME/scnplay/font-memo, else $HOME/.cache/scnplay/font-memo
// when HOME is a folder that belongs to the effective user, else empty (no
// memo). Relative XDG_CACHE_HOME is ignored, as the XDG rules say. Only the
// scnplay folder may be made, inside a cache folder that already exists.
std::string defaultFontMemoPath();

}  // namespace scn
