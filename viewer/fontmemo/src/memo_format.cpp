// The font memo's file: a magic line, the world's lines, each font once, the answers, an end line.
//
//   scnplay font memo 2
//   version VERSION
//   env HEX                                  fontconfig's environment
//   stamp EXISTS MTIME-NS SIZE INODE HEX     one a file or folder
//   font INDEX PAGES HEX PAGE-DATA           one a font, numbered from 0 in order
//   font INDEX - HEX                         a font fontconfig gave no coverage for
//   query CHINESE HEX COUNT FONT...          one an answer, its fonts by number
//   end CHECKSUM                             of all bytes before it (FNV-1a by words), 16 hex digits
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "fontmemo/font_memo.h"

#include "memo_fields_p.h"

namespace scn {
namespace {

constexpr std::string_view kMagic = "scnplay font memo 2";
constexpr std::string_view kEnd = "end ";
constexpr std::size_t kSealBytes = kEnd.size() + 16 + 1;

// Keys view the paths of the candidates they stand for, which outlive them.
using FontKey = std::pair<std::string_view, int>;
using Fields = std::vector<std::string_view>;

// ------------------------------------------------------------ the seal

// 64-bit FNV-1a, its step taken over 8-byte little-endian words and then
// the last bytes one at a time: enough to tell a damaged or cut file from a
// whole one, and a word at a time much cheaper than byte by byte on a file
// read at every start (docs/performance.md: "Safe saves and a trusted memo").
std::uint64_t checksumOf(std::string_view bytes) {
    constexpr std::uint64_t kPrime = 0x100000001B3u;
    std::uint64_t hash = 0xCBF29CE484222325u;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        hash = (hash ^ word) * kPrime;
    }
    for (; at < bytes.size(); ++at) hash = (hash ^ static_cast<unsigned char>(bytes[at])) * kPrime;
    return hash;
}

std::string sealLine(std::string_view body) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string line(kEnd);
    const std::uint64_t sum = checksumOf(body);
    for (int shift = 60; shift >= 0; shift -= 4) line += kDigits[(sum >> shift) & 15];
    return line + '\n';
}

// The text before its end line, when that line holds the checksum of it.
bool unsealed(std::string_view text, std::string_view& body) {
    if (text.size() < kSealBytes) return false;
    body = text.substr(0, text.size() - kSealBytes);
    return text.substr(body.size()) == sealLine(body);
}

// ------------------------------------------------------------ writing

std::string worldLines(const FontWorld& world) {
    return "version " + std::to_string(world.version) + "\nenv " + toHex(world.environment) + '\n';
}

std::string stampLine(const FontStamp& s) {
    return "stamp " + std::to_string(s.exists ? 1 : 0) + ' ' + std::to_string(s.mtimeNs) + ' ' +
           std::to_string(s.size) + ' ' + std::to_string(s.inode) + ' ' + toHex(s.path) + '\n';
}

std::string fontLine(const FontCandidate& c) {
    std::string line = "font " + std::to_string(c.index) + ' ';
    if (c.coverage == nullptr) return line + "- " + toHex(c.file.str()) + '\n';
    return line + std::to_string(c.coverage->pageCount()) + ' ' + toHex(c.file.str()) + ' ' + pagesToHex(*c.coverage) +
           '\n';
}

// Each font once, however many answers list it, numbered in the order the
// answers first list them.
struct FontNumbers {
    std::map<FontKey, std::size_t> numbers;
    std::vector<const FontCandidate*> inOrder;

    explicit FontNumbers(const std::vector<FontMemo::Entry>& entries) {
        for (const FontMemo::Entry& e : entries) {
            for (const FontCandidate& c : e.answer) {
                if (numbers.emplace(FontKey{c.file.str(), c.index}, inOrder.size()).second) inOrder.push_back(&c);
            }
        }
    }
    std::size_t of(const FontCandidate& c) const {
        const auto it = numbers.find(FontKey{c.file.str(), c.index});
        assert(it != numbers.end());  // every answer's fonts were numbered above
        return it->second;
    }
};

std::string queryLine(const FontMemo::Entry& e, const FontNumbers& fonts) {
    std::string line = "query " + std::to_string(e.query.chinese ? 1 : 0) + ' ' + toHex(e.query.family) + ' ' +
                       std::to_string(e.answer.size());
    for (const FontCandidate& c : e.answer) line += ' ' + std::to_string(fonts.of(c));
    return line + '\n';
}

// ------------------------------------------------------------ reading

// The file's lines in turn; every line, the last included, ends in '\n'.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}

    // False at the end of the text or at a line cut off before its '\n'.
    bool next(std::string_view& line) {
        const std::size_t lf = rest_.find('\n');
        if (lf == std::string_view::npos) return false;
        line = rest_.substr(0, lf);
        rest_.remove_prefix(lf + 1);
        return true;
    }
    bool atEnd() const { return rest_.empty(); }

private:
    std::string_view rest_;
};

// What the lines read so far have given; each read... function takes one
// line's fields and returns false for anything format would not write.
class MemoReader {
public:
    MemoReader(FontWorld& world, std::vector<FontMemo::Entry>& entries) : world_(world), entries_(entries) {}

    bool read(std::string_view line) {
        const Fields f = fieldsOf(line);
        const std::string_view kind = f[0];
        if (kind == "version") return readVersion(f);
        if (kind == "env") return readEnvironment(f);
        if (kind == "stamp") return readStamp(f);
        if (kind == "font") return readFont(f);
        if (kind == "query") return readQuery(f);
        return false;
    }

private:
    bool readVersion(const Fields& f) { return f.size() == 2 && number(f[1], world_.version); }

    bool readEnvironment(const Fields& f) { return f.size() == 2 && fromHex(f[1], world_.environment); }

    bool readStamp(const Fields& f) {
        if (f.size() != 6 || world_.stamps.size() == FontMemo::kMaxStamps) return false;
        FontStamp s;
        int exists = 0;
        if (!number(f[1], exists) || exists < 0 || exists > 1 || !number(f[2], s.mtimeNs) || !number(f[3], s.size) ||
            !number(f[4], s.inode) || !fromHex(f[5], s.path)) {
            return false;
        }
        s.exists = exists == 1;
        world_.stamps.push_back(std::move(s));
        return true;
    }

    // The path is decoded and stored once, here: each answer that lists the
    // font shares it. A font is known by its hex field, which is unique to
    // its path (lower case, never "-": the empty path is refused).
    bool readFont(const Fields& f) {
        if (f.size() < 4 || f.size() != (f[2] == "-" ? 4u : 5u) || fonts_.size() == FontMemo::kMaxFonts) {
            return false;
        }
        FontCandidate c;
        std::string file;
        // Each font once, as format writes them.
        if (!number(f[1], c.index) || c.index < 0 || !fromHex(f[3], file) || file.empty() ||
            !listed_.emplace(f[3], c.index).second) {
            return false;
        }
        c.file = SharedPath(std::move(file));
        if (f[2] != "-") {
            std::size_t pages = 0;
            auto coverage = std::make_shared<Coverage>();
            if (!number(f[2], pages) || pages > Coverage::kMaxPages || !pagesFromHex(f[4], pages, *coverage)) {
                return false;
            }
            c.coverage = std::move(coverage);
        }
        fonts_.push_back(std::move(c));
        return true;
    }

    bool readQuery(const Fields& f) {
        if (f.size() < 4 || entries_.size() == FontMemo::kMaxQueries) return false;
        FontMemo::Entry e;
        int chinese = 0;
        std::size_t count = 0;
        if (!number(f[1], chinese) || chinese < 0 || chinese > 1 || !fromHex(f[2], e.query.family) ||
            !number(f[3], count) || count > FontMemo::kMaxCandidates || f.size() != 4 + count) {
            return false;
        }
        e.query.chinese = chinese == 1;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t n = 0;
            if (!number(f[4 + i], n) || n >= fonts_.size()) return false;
            e.answer.push_back(fonts_[n]);
        }
        entries_.push_back(std::move(e));
        return true;
    }

    FontWorld& world_;
    std::vector<FontMemo::Entry>& entries_;
    std::vector<FontCandidate> fonts_;  // by number
    std::set<FontKey> listed_;          // viewing the text's hex fields
};

}  // namespace

std::string FontMemo::format(const FontWorld& world, const std::vector<Entry>& entries) {
    std::string out(kMagic);
    out += '\n' + worldLines(world);
    for (const FontStamp& s : world.stamps) out += stampLine(s);
    const FontNumbers fonts(entries);
    for (const FontCandidate* c : fonts.inOrder) out += fontLine(*c);
    for (const Entry& e : entries) out += queryLine(e, fonts);
    return sealed(std::move(out));
}

std::string FontMemo::sealed(std::string body) {
    body += sealLine(body);
    return body;
}

bool FontMemo::parse(const std::string& text, FontWorld& world, std::vector<Entry>& entries) {
    world = {};
    entries.clear();
    std::string_view body;
    if (!unsealed(text, body)) return false;
    Lines lines(body);
    std::string_view line;
    if (!lines.next(line) || line != kMagic) return false;
    MemoReader reader(world, entries);
    while (lines.next(line)) {
        if (!reader.read(line)) return false;
    }
    // A memo without stamps would be current in any world.
    return lines.atEnd() && !world.stamps.empty();
}

}  // namespace scn
