// The font memo: stamps of fontconfig's world, and its answers in a small text file.
#include "fontmemo/font_memo.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "core/atomic_file.h"
#include "core/files.h"

namespace scn {
namespace {

constexpr std::string_view kMagic = "scnplay font memo 1";
// What parse accepts at most, besides the file size: far above any real
// configuration, low enough that a damaged file costs nothing to refuse.
constexpr std::size_t kMaxStamps = 4096;
constexpr std::uint32_t kCodeSpace = 0x110000;
constexpr std::size_t kMaxPages = kCodeSpace / 256;

// The environment variables fontconfig reads for its configuration, its
// default language and its user folders.
constexpr std::array<const char*, 11> kFontconfigVariables{
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL", "LC_CTYPE",
    "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// ------------------------------------------------------------ text fields

// Paths and names go into the file as hex, so that no byte of theirs (a
// space, a line end) can shift the fields.
std::string toHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + 1);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out.empty() ? "-" : out;  // a field is never empty
}

// A table: the memo's coverage is some 100 KB of digits, read on every start.
constexpr std::array<std::int8_t, 256> kHexValues = [] {
    std::array<std::int8_t, 256> t{};
    t.fill(-1);
    for (int d = 0; d < 10; ++d) t['0' + d] = static_cast<std::int8_t>(d);
    for (int d = 0; d < 6; ++d) t['a' + d] = static_cast<std::int8_t>(10 + d);
    return t;
}();

int hexDigit(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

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

// A font's pages as one field: per page its base and its eight words, each
// as eight hex digits, so that reading them is a plain loop.
std::string pagesToHex(const Coverage& coverage) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(coverage.pageCount() * (1 + Coverage::kPageWords) * 8);
    auto put = [&](std::uint32_t w) {
        for (int shift = 28; shift >= 0; shift -= 4) out += kDigits[(w >> shift) & 15];
    };
    for (std::size_t p = 0; p < coverage.pageCount(); ++p) {
        put(coverage.baseAt(p));
        for (const std::uint32_t w : coverage.pageAt(p)) put(w);
    }
    return out;
}

bool pagesFromHex(std::string_view hex, std::size_t pages, Coverage& coverage) {
    constexpr std::size_t kPageDigits = (1 + Coverage::kPageWords) * 8;
    if (hex.size() != pages * kPageDigits) return false;
    auto word = [&](std::size_t at, std::uint32_t& w) {
        w = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const int d = hexDigit(hex[at + i]);
            if (d < 0) return false;
            w = w << 4 | static_cast<std::uint32_t>(d);
        }
        return true;
    };
    for (std::size_t at = 0; at < hex.size(); at += kPageDigits) {
        std::uint32_t base = 0;
        Coverage::Page page{};
        if (!word(at, base)) return false;
        for (std::size_t i = 0; i < page.size(); ++i) {
            if (!word(at + 8 * (i + 1), page[i])) return false;
        }
        if (!coverage.addPage(base, page)) return false;
    }
    return true;
}

// Splits a line at single spaces.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) return fields;
        start = space + 1;
    }
}

template <typename T>
bool number(std::string_view text, T& out, int base = 10) {
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, out, base);
    return ec == std::errc{} && at == end && !text.empty();
}

// mkdir -p, private to the user: the memo says which fonts they use.
void makeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos) return;
    }
}

// The name fontconfig matches "prgname" rules against: its executable's.
std::string programName() {
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0) return {};
    const std::string_view exe(buffer, static_cast<std::size_t>(n));
    return std::string(exe.substr(exe.rfind('/') + 1));
}

}  // namespace

// ------------------------------------------------------------ coverage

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

// ------------------------------------------------------------ the world

FontStamp stampOf(const std::string& path) {
    FontStamp s;
    s.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return s;
    s.exists = true;
    s.mtimeNs = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    s.size = info.st_size;
    s.inode = info.st_ino;
    return s;
}

FontWorld currentFontBasics() {
    FontWorld world;
    world.version = FcGetVersion();
    for (const char* name : kFontconfigVariables) {
        const char* value = std::getenv(name);
        // An unset variable and an empty one differ to fontconfig.
        world.environment += name;
        world.environment += value == nullptr ? " unset" : "=";
        if (value != nullptr) world.environment += value;
        world.environment += '\n';
    }
    world.environment += "prgname=" + programName() + '\n';
    return world;
}

bool stillCurrent(const FontWorld& world) {
    const FontWorld now = currentFontBasics();
    if (world.version != now.version || world.environment != now.environment) return false;
    return std::all_of(world.stamps.begin(), world.stamps.end(),
                       [](const FontStamp& s) { return stampOf(s.path) == s; });
}

std::shared_ptr<const Coverage> coverageOf(const FcCharSet* charset) {
    auto coverage = std::make_shared<Coverage>();
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    // Fontconfig's page iterator takes a non-const set but only reads it.
    auto* set = const_cast<FcCharSet*>(charset);
    for (FcChar32 base = FcCharSetFirstPage(set, map, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(set, map, &next)) {
        Coverage::Page page{};
        std::copy_n(map, page.size(), page.begin());
        coverage->addPage(base, page);
    }
    return coverage;
}

FontWorld fontWorldOf(FcConfig* config) {
    FontWorld world = currentFontBasics();
    auto stampAll = [&](FcStrList* list) {
        if (list == nullptr) return;
        for (FcChar8* s = FcStrListNext(list); s != nullptr; s = FcStrListNext(list)) {
            world.stamps.push_back(stampOf(reinterpret_cast<const char*>(s)));
        }
        FcStrListDone(list);
    };
    stampAll(FcConfigGetConfigFiles(config));
    stampAll(FcConfigGetConfigDirs(config));
    stampAll(FcConfigGetFontDirs(config));
    for (const std::string& path : optionalFontConfigPaths()) world.stamps.push_back(stampOf(path));
    return world;
}

std::vector<std::string> optionalFontConfigPaths() {
    std::vector<std::string> paths;
    const char* home = std::getenv("HOME");
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string config;
    if (xdg != nullptr && xdg[0] == '/') {
        config = xdg;
    } else if (home != nullptr && home[0] == '/') {
        config = std::string(home) + "/.config";
    }
    if (!config.empty()) {
        paths.push_back(config + "/fontconfig");
        paths.push_back(config + "/fontconfig/fonts.conf");
        paths.push_back(config + "/fontconfig/conf.d");
    }
    if (home != nullptr && home[0] == '/') {
        paths.push_back(std::string(home) + "/.fonts.conf");
        paths.push_back(std::string(home) + "/.fonts.conf.d");
    }
    return paths;
}

std::string defaultFontMemoPath() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/scnplay/font-memo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/scnplay/font-memo";
    return {};
}

// ------------------------------------------------------------ the file

std::string FontMemo::format(const FontWorld& world, const std::vector<Entry>& entries) {
    std::string out(kMagic);
    out += "\nversion " + std::to_string(world.version) + "\nenv " + toHex(world.environment) + '\n';
    for (const FontStamp& s : world.stamps) {
        out += "stamp " + std::to_string(s.exists ? 1 : 0) + ' ' + std::to_string(s.mtimeNs) + ' ' +
               std::to_string(s.size) + ' ' + std::to_string(s.inode) + ' ' + toHex(s.path) + '\n';
    }
    // Each font once, however many answers list it.
    std::map<std::pair<std::string, int>, std::size_t> numbers;
    std::string queries;
    for (const Entry& e : entries) {
        queries += "query " + std::to_string(e.query.chinese ? 1 : 0) + ' ' + toHex(e.query.family) + ' ' +
                   std::to_string(e.answer.size());
        for (const FontCandidate& c : e.answer) {
            const auto key = std::make_pair(c.file, c.index);
            auto it = numbers.find(key);
            if (it == numbers.end()) {
                it = numbers.emplace(key, numbers.size()).first;
                out += "font " + std::to_string(c.index) + ' ';
                if (c.coverage) {
                    out += std::to_string(c.coverage->pageCount()) + ' ' + toHex(c.file) + ' ' +
                           pagesToHex(*c.coverage) + '\n';
                } else {
                    out += "- " + toHex(c.file) + '\n';
                }
            }
            queries += ' ' + std::to_string(it->second);
        }
        queries += '\n';
    }
    return out + queries + "end\n";
}

bool FontMemo::parse(const std::string& text, FontWorld& world, std::vector<Entry>& entries) {
    world = {};
    entries.clear();
    std::vector<FontCandidate> fonts;
    std::set<std::pair<std::string, int>> listed;  // each font once, as format writes them
    std::string_view rest = text;
    bool first = true;
    bool ended = false;
    while (!rest.empty() && !ended) {
        const std::size_t lf = rest.find('\n');
        if (lf == std::string_view::npos) return false;  // a cut-off file
        const std::string_view line = rest.substr(0, lf);
        rest.remove_prefix(lf + 1);
        if (first) {
            if (line != kMagic) return false;
            first = false;
            continue;
        }
        const std::vector<std::string_view> f = fieldsOf(line);
        const std::string_view kind = f[0];
        if (kind == "version" && f.size() == 2) {
            if (!number(f[1], world.version)) return false;
        } else if (kind == "env" && f.size() == 2) {
            if (!fromHex(f[1], world.environment)) return false;
        } else if (kind == "stamp" && f.size() == 6) {
            if (world.stamps.size() == kMaxStamps) return false;
            FontStamp s;
            int exists = 0;
            if (!number(f[1], exists) || exists < 0 || exists > 1 || !number(f[2], s.mtimeNs) ||
                !number(f[3], s.size) || !number(f[4], s.inode) || !fromHex(f[5], s.path)) {
                return false;
            }
            s.exists = exists == 1;
            world.stamps.push_back(std::move(s));
        } else if (kind == "font" && f.size() >= 4 && f.size() == (f[2] == "-" ? 4u : 5u)) {
            // font INDEX PAGES FILE PAGE-DATA, or font INDEX - FILE for a font without coverage
            if (fonts.size() == kMaxFonts) return false;
            FontCandidate c;
            if (!number(f[1], c.index) || c.index < 0 || !fromHex(f[3], c.file) || c.file.empty() ||
                !listed.emplace(c.file, c.index).second) {
                return false;
            }
            if (f[2] != "-") {
                std::size_t pages = 0;
                auto coverage = std::make_shared<Coverage>();
                if (!number(f[2], pages) || pages > kMaxPages || !pagesFromHex(f[4], pages, *coverage)) {
                    return false;
                }
                c.coverage = std::move(coverage);
            }
            fonts.push_back(std::move(c));
        } else if (kind == "query" && f.size() >= 4) {
            if (entries.size() == kMaxQueries) return false;
            Entry e;
            int chinese = 0;
            std::size_t count = 0;
            if (!number(f[1], chinese) || chinese < 0 || chinese > 1 || !fromHex(f[2], e.query.family) ||
                !number(f[3], count) || count > kMaxCandidates || f.size() != 4 + count) {
                return false;
            }
            e.query.chinese = chinese == 1;
            for (std::size_t i = 0; i < count; ++i) {
                std::size_t n = 0;
                if (!number(f[4 + i], n) || n >= fonts.size()) return false;
                e.answer.push_back(fonts[n]);
            }
            entries.push_back(std::move(e));
        } else if (kind == "end" && f.size() == 1) {
            ended = true;
        } else {
            return false;
        }
    }
    return ended && rest.empty();
}

// ------------------------------------------------------------ the memo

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
    const std::string folder = folderOf(path_);
    makeFolders(folder);
    AtomicFile file;
    if (!file.create(path_, ".font-memo-", 0600).ok() || !file.write(text).ok()) return;
    [[maybe_unused]] const Status ignored = file.commit(Durability::Unsynced);  // a lost memo costs only time
}

}  // namespace scn
