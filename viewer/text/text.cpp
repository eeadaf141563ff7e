// Drawing text: lazy font start-up, fallback fonts, sized faces, cached glyphs.
#include "text/text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <unordered_map>

#include "fontmemo/font_memo.h"
#include "text/font_pattern_p.h"
#include "text/fontconfig_p.h"
#include "text/glyph_cache.h"

namespace scn {
namespace {

// Limits, all per renderer:
// - rendered glyphs are kept up to 32 MiB (coverage bytes plus a fixed charge
//   per glyph); least recently used ones go first;
constexpr std::size_t kGlyphCacheBytes = std::size_t{32} << 20;
// - fontconfig's sorted font list is kept for 8 family/language pairs;
constexpr std::size_t kMaxFontChoices = 8;
// - 64 sized faces (one per font file, height and width); past that all are
//   dropped and remade as needed;
constexpr std::size_t kMaxSizes = 64;
// - 65536 remembered "which font has this character" answers per font list;
constexpr std::size_t kMaxCharLookups = std::size_t{1} << 16;
// - a glyph whose bitmap would exceed 2^24 pixels is skipped: at the largest
//   height and width an ordinary glyph stays near 2048 x 2048 (2^22);
constexpr std::int64_t kMaxGlyphPixels = std::int64_t{1} << 24;
// - one draw blends at most 8 times the canvas's pixels (at least 2^22): an
//   ordinary line covers each pixel about once, so only text that piles
//   glyphs on one spot (runs of zero-width marks) is cut short.
constexpr std::int64_t kInkPassesPerPixel = 8;
constexpr std::int64_t kMinInkBudget = std::int64_t{1} << 22;
// Text starting more than 2^40 pixels left of or above the canvas is taken to
// be off it: no line of glyphs comes back from that far.
constexpr std::int64_t kFarAway = std::int64_t{1} << 40;

constexpr int kDefaultHeight = 16;
constexpr char32_t kReplacement = 0xFFFD;
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT;

std::string freetypeError(FT_Error error) {
    const char* text = FT_Error_String(error);
    if (text != nullptr) return text;
    return "FreeType error " + std::to_string(error);
}

// An opened font file; its number is its place in Impl::faces.
struct OpenFace {
    FT_Face face = nullptr;
    std::string file;
    FT_Size activeSize = nullptr;
    FT_Long averageWidthUnits = 0;  // 0: not measured yet
};

struct SizeKey {
    std::uint32_t face;
    int height;
    int avgWidth;
    bool operator==(const SizeKey&) const = default;
};

struct SizeKeyHash {
    std::size_t operator()(const SizeKey& k) const {
        return std::hash<std::uint64_t>{}((std::uint64_t{k.face} << 32) ^
                                          (static_cast<std::uint64_t>(k.height) << 12) ^
                                          static_cast<std::uint64_t>(k.avgWidth));
    }
};

// One face at one height and width.
struct SizedFace {
    FT_Size size = nullptr;
    FT_Fixed xScale = 0;         // font units to 1/64 pixel, horizontally
    std::int64_t ascender = 0;   // whole pixels above the baseline
    std::int64_t inkRight = 0;   // no glyph reaches further right of its pen
};

struct GlyphRef {
    std::uint32_t face = 0;
    FT_UInt glyph = 0;
};

// The fonts that one family and language resolve to, best first.
struct FontChoice {
    FontQuery query;
    std::vector<FontCandidate> candidates;
    std::uint32_t primary = 0;  // face number of the first candidate that opened
    std::unordered_map<char32_t, GlyphRef> lookups;
};

std::int64_t roundToPixel(std::int64_t fixed16) { return (fixed16 + 0x8000) >> 16; }

}  // namespace

struct TextRenderer::Impl {
    // The font as last set.
    int height = kDefaultHeight;
    int avgWidth = 0;
    FontQuery faceQuery = mapFace(U"", U"");

    // Font machinery, each part started when first needed: FreeType on the
    // first draw, fontconfig on the first query the memo cannot answer.
    bool freetypeStarted = false;
    std::string freetypeStartError;
    bool fontconfigStarted = false;
    std::string fontconfigStartError;
    FcConfig* config = nullptr;
    FT_Library library = nullptr;
    FontMemo memo;

    std::vector<OpenFace> faces;
    std::map<std::pair<std::string, int>, std::int64_t> faceNumbers;  // -1: failed to open
    std::unordered_map<SizeKey, SizedFace, SizeKeyHash> sizes;
    std::vector<std::unique_ptr<FontChoice>> choices;  // front: most recently used
    GlyphCache glyphs{kGlyphCacheBytes};

    explicit Impl(std::string memoPath) : memo(std::move(memoPath)) {}
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl();

    std::string startFreetype();
    std::string startFontconfig();
    std::int64_t openFace(const std::string& file, int index);
    FontChoice* choose(const FontQuery& query, std::string& error);
    std::unique_ptr<FontChoice> choiceOf(const FontQuery& query, std::vector<FontCandidate> candidates);
    std::unique_ptr<FontChoice> sortFonts(const FontQuery& query, std::string& error);
    GlyphRef lookup(FontChoice& choice, char32_t c);
    SizedFace* sized(std::uint32_t face, std::string& error);
    FT_Long averageWidthUnits(OpenFace& face);
    void activate(OpenFace& face, FT_Size size);
    void dropSizes();
    const Glyph* glyph(GlyphRef ref, const SizedFace& size, bool withImage, std::string& error);
    void renderImage(FT_Face face, FT_UInt index, Glyph& out, std::string& error);
};

TextRenderer::Impl::~Impl() {
    choices.clear();  // font sets go before the configuration they came from
    for (OpenFace& f : faces) FT_Done_Face(f.face);  // also frees the face's sizes
    if (library != nullptr) FT_Done_FreeType(library);
    // FcFini is not called: it tears down process-wide state that another
    // renderer may still use. Only this renderer's own configuration goes.
    if (config != nullptr) FcConfigDestroy(config);
}

std::string TextRenderer::Impl::startFreetype() {
    if (freetypeStarted) return freetypeStartError;
    freetypeStarted = true;
    if (const FT_Error e = FT_Init_FreeType(&library); e != 0) {
        library = nullptr;
        freetypeStartError = "FreeType could not start: " + freetypeError(e);
    }
    return freetypeStartError;
}

std::string TextRenderer::Impl::startFontconfig() {
    if (fontconfigStarted) return fontconfigStartError;
    fontconfigStarted = true;
    config = FcInitLoadConfigAndFonts();
    if (config == nullptr) fontconfigStartError = "fontconfig could not load its configuration";
    return fontconfigStartError;
}

std::int64_t TextRenderer::Impl::openFace(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (const auto it = faceNumbers.find(key); it != faceNumbers.end()) return it->second;
    FT_Face face = nullptr;
    std::int64_t number = -1;
    if (FT_New_Face(library, file.c_str(), index, &face) == 0) {
        if (FT_IS_SCALABLE(face)) {
            number = static_cast<std::int64_t>(faces.size());
            faces.push_back(OpenFace{face, file, nullptr, 0});
        } else {
            FT_Done_Face(face);  // bitmap-only: cannot be scaled to the asked height
        }
    }
    faceNumbers.emplace(key, number);
    return number;
}

// The choice for a sorted list of candidates, or null when none of them opens.
std::unique_ptr<FontChoice> TextRenderer::Impl::choiceOf(const FontQuery& query,
                                                         std::vector<FontCandidate> candidates) {
    auto choice = std::make_unique<FontChoice>();
    choice->query = query;
    choice->candidates = std::move(candidates);
    for (const FontCandidate& c : choice->candidates) {
        const std::int64_t number = openFace(c.file, c.index);
        if (number >= 0) {
            choice->primary = static_cast<std::uint32_t>(number);
            return choice;
        }
    }
    return nullptr;
}

std::unique_ptr<FontChoice> TextRenderer::Impl::sortFonts(const FontQuery& query,
                                                          std::string& error) {
    if (std::string e = startFontconfig(); !e.empty()) {
        error = std::move(e);
        return nullptr;
    }
    FcPattern* pattern = buildFontPattern(query);
    if (pattern == nullptr) {
        error = "fontconfig could not build a font query";
        return nullptr;
    }
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimmed: fonts that add no characters to the ones before them are left out.
    FcFontSet* set = FcFontSort(config, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);
    std::vector<FontCandidate> candidates;
    for (int i = 0; set != nullptr && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FontCandidate c;
        c.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &c.index);
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch) {
            c.coverage = coverageOf(charset);
        }
        candidates.push_back(std::move(c));
    }
    if (set != nullptr) FcFontSetDestroy(set);
    const std::size_t count = candidates.size();
    if (count > 0) memo.remember(query, candidates, fontWorldOf(config));
    auto choice = choiceOf(query, std::move(candidates));
    if (choice == nullptr) {
        error = count == 0 ? "no fonts found for \"" + query.family + "\": fontconfig lists none"
                           : "no usable font for \"" + query.family + "\": none of " +
                                 std::to_string(count) + " font files opened";
    }
    return choice;
}

FontChoice* TextRenderer::Impl::choose(const FontQuery& query, std::string& error) {
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        if ((*it)->query == query) {
            std::rotate(choices.begin(), it, it + 1);
            return choices.front().get();
        }
    }
    // The memo's answer, unless none of its fonts opens any more: then
    // fontconfig is asked, as it is for a query the memo does not know.
    std::unique_ptr<FontChoice> choice;
    if (const std::vector<FontCandidate>* known = memo.find(query)) choice = choiceOf(query, *known);
    if (choice == nullptr) choice = sortFonts(query, error);
    if (choice == nullptr) return nullptr;
    if (choices.size() >= kMaxFontChoices) choices.pop_back();
    choices.insert(choices.begin(), std::move(choice));
    return choices.front().get();
}

// A character comes from the first font in fontconfig's order that has it;
// U+FFFD and characters no font has show the primary font's missing-glyph box.
GlyphRef TextRenderer::Impl::lookup(FontChoice& choice, char32_t c) {
    GlyphRef ref{choice.primary, 0};
    if (c == kReplacement) return ref;
    if (const auto it = choice.lookups.find(c); it != choice.lookups.end()) return it->second;
    if (const FT_UInt g = FT_Get_Char_Index(faces[choice.primary].face, c); g != 0) {
        ref.glyph = g;
    } else {
        for (const FontCandidate& candidate : choice.candidates) {
            if (candidate.coverage == nullptr || !candidate.coverage->has(c)) continue;
            const std::int64_t number = openFace(candidate.file, candidate.index);
            if (number < 0) continue;
            const FT_UInt g = FT_Get_Char_Index(faces[static_cast<std::size_t>(number)].face, c);
            if (g == 0) continue;
            ref = GlyphRef{static_cast<std::uint32_t>(number), g};
            break;
        }
    }
    if (choice.lookups.size() >= kMaxCharLookups) choice.lookups.clear();
    choice.lookups.emplace(c, ref);
    return ref;
}

void TextRenderer::Impl::activate(OpenFace& face, FT_Size size) {
    if (face.activeSize == size) return;
    FT_Activate_Size(size);
    face.activeSize = size;
}

void TextRenderer::Impl::dropSizes() {
    for (auto& [key, sized] : sizes) FT_Done_Size(sized.size);
    sizes.clear();
    for (OpenFace& f : faces) f.activeSize = nullptr;
}

// The face's own average character width: the OS/2 table's figure (what
// Windows reports as the average width), else the mean advance of printable
// ASCII, else half an em.
FT_Long TextRenderer::Impl::averageWidthUnits(OpenFace& open) {
    if (open.averageWidthUnits > 0) return open.averageWidthUnits;
    FT_Face face = open.face;
    FT_Long width = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
        width = os2->xAvgCharWidth;
    } else {
        FT_Long sum = 0;
        FT_Long count = 0;
        for (FT_ULong c = 0x20; c < 0x7F; ++c) {
            const FT_UInt g = FT_Get_Char_Index(face, c);
            FT_Fixed advance = 0;
            if (g == 0 || FT_Get_Advance(face, g, FT_LOAD_NO_SCALE, &advance) != 0) continue;
            sum += advance;
            ++count;
        }
        width = count > 0 ? sum / count : face->units_per_EM / 2;
    }
    open.averageWidthUnits = std::max<FT_Long>(width, 1);
    return open.averageWidthUnits;
}

// The line height is the face's ascender minus descender (FreeType's "cell"
// request with no width keeps both scales equal). A nonzero average width then
// rescales x alone so the face's average character is that many pixels wide.
SizedFace* TextRenderer::Impl::sized(std::uint32_t number, std::string& error) {
    const SizeKey key{number, height, avgWidth};
    if (const auto it = sizes.find(key); it != sizes.end()) return &it->second;
    OpenFace& open = faces[number];
    FT_Size size = nullptr;
    if (const FT_Error e = FT_New_Size(open.face, &size); e != 0) {
        error = "cannot size " + open.file + ": " + freetypeError(e);
        return nullptr;
    }
    activate(open, size);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long{height} * 64, 0, 0};
    FT_Error e = FT_Request_Size(open.face, &request);
    if (e == 0 && avgWidth > 0) {
        const FT_Fixed xScale = FT_DivFix(FT_Long{avgWidth} * 64, averageWidthUnits(open));
        FT_Size_RequestRec scales{FT_SIZE_REQUEST_TYPE_SCALES, xScale, size->metrics.y_scale, 0, 0};
        e = FT_Request_Size(open.face, &scales);
    }
    if (e != 0) {
        FT_Done_Size(size);
        open.activeSize = nullptr;
        error = "cannot scale " + open.file + " to " + std::to_string(height) +
                " pixels: " + freetypeError(e);
        return nullptr;
    }
    SizedFace s;
    s.size = size;
    s.xScale = size->metrics.x_scale;
    s.ascender = (size->metrics.ascender + 63) >> 6;
    // The face's bounding box bounds every glyph; a bogus box is widened to
    // two ems so that glyphs near the left edge are never skipped wrongly.
    const std::int64_t boxRight = (FT_MulFix(open.face->bbox.xMax, s.xScale) + 63) >> 6;
    s.inkRight = std::max<std::int64_t>(boxRight, 2 * std::int64_t{size->metrics.x_ppem}) + 2;
    return &sizes.emplace(key, s).first->second;
}

void TextRenderer::Impl::renderImage(FT_Face face, FT_UInt index, Glyph& out, std::string& error) {
    out.rendered = true;  // a glyph that fails stays empty instead of failing again
    if (const FT_Error e = FT_Load_Glyph(face, index, kLoadFlags); e != 0) {
        error = "cannot load glyph " + std::to_string(index) + ": " + freetypeError(e);
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;  // colour bitmaps and the like
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    const std::int64_t w = ((std::int64_t{box.xMax} + 63) >> 6) - (std::int64_t{box.xMin} >> 6);
    const std::int64_t h = ((std::int64_t{box.yMax} + 63) >> 6) - (std::int64_t{box.yMin} >> 6);
    if (w <= 0 || h <= 0) return;  // blank, like a space
    if (w > kMaxGlyphPixels / h) {
        error = "glyph " + std::to_string(index) + " skipped: " + std::to_string(w) + " x " +
                std::to_string(h) + " pixels is too large to render";
        return;
    }
    if (const FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL); e != 0) {
        error = "cannot render glyph " + std::to_string(index) + ": " + freetypeError(e);
        return;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.num_grays != 256) return;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.rows));
    for (int r = 0; r < out.rows; ++r) {
        // A negative pitch stores the rows bottom-up.
        const std::ptrdiff_t pitch = bitmap.pitch;
        const unsigned char* src =
            bitmap.pitch >= 0 ? bitmap.buffer + r * pitch
                              : bitmap.buffer + (static_cast<std::ptrdiff_t>(out.rows) - 1 - r) * -pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(r) * out.width);
    }
}

// The glyph's advance, and its bitmap when asked for; both cached.
const Glyph* TextRenderer::Impl::glyph(GlyphRef ref, const SizedFace& size, bool withImage,
                                       std::string& error) {
    const GlyphKey key{ref.face, ref.glyph, static_cast<std::uint16_t>(height),
                       static_cast<std::uint16_t>(avgWidth)};
    Glyph* cached = glyphs.find(key);
    if (cached != nullptr && (cached->rendered || !withImage)) return cached;
    OpenFace& open = faces[ref.face];
    activate(open, size.size);
    Glyph fresh;
    if (cached != nullptr) {
        fresh.advance = cached->advance;
    } else {
        // Unhinted advances, so a line's layout is the same wherever it
        // starts and whether or not a glyph is on the canvas.
        FT_Fixed advance = 0;
        if (FT_Get_Advance(open.face, ref.glyph, kLoadFlags, &advance) == 0) {
            fresh.advance = std::max<FT_Fixed>(advance, 0);
        }
    }
    if (withImage) renderImage(open.face, ref.glyph, fresh, error);
    return &glyphs.put(key, std::move(fresh));
}

namespace {

// Blends the glyph with its pen at (penX, baseline); returns the pixels visited.
std::int64_t blitGlyph(Canvas& canvas, const Glyph& g, std::int64_t penX, std::int64_t baseline,
                       Color color) {
    const std::int64_t left = penX + g.left;
    const std::int64_t top = baseline - g.top;
    const std::int64_t c0 = std::max<std::int64_t>(0, -left);
    const std::int64_t c1 = std::min<std::int64_t>(g.width, canvas.width() - left);
    const std::int64_t r0 = std::max<std::int64_t>(0, -top);
    const std::int64_t r1 = std::min<std::int64_t>(g.rows, canvas.height() - top);
    if (c0 >= c1 || r0 >= r1) return 0;
    for (std::int64_t r = r0; r < r1; ++r) {
        const std::uint8_t* coverage = g.coverage.data() + r * g.width;
        for (std::int64_t c = c0; c < c1; ++c) {
            if (coverage[c] != 0) canvas.blend(left + c, top + r, color, coverage[c]);
        }
    }
    return (r1 - r0) * (c1 - c0);
}

}  // namespace

TextRenderer::TextRenderer() : TextRenderer(std::string()) {}
TextRenderer::TextRenderer(std::string fontMemoPath) : impl_(std::make_unique<Impl>(std::move(fontMemoPath))) {}
TextRenderer::~TextRenderer() = default;

void TextRenderer::setFont(int height, int avgWidth, std::u32string face) {
    impl_->height = std::clamp(height, kMinFontHeight, kMaxFontHeight);
    // A negative width means nothing here; it is taken as "own proportions".
    impl_->avgWidth = std::clamp(avgWidth, 0, kMaxFontAverageWidth);
    impl_->faceQuery = mapFace(face, U"");
}

std::string TextRenderer::draw(Canvas& canvas, std::int64_t x, std::int64_t y,
                               std::u32string_view text, Color color) {
    Impl& m = *impl_;
    // Text that cannot touch the canvas returns before any font is looked at.
    if (text.empty() || x >= canvas.width() || y >= canvas.height()) return {};
    if (x < -kFarAway || y < -kFarAway || y + m.height <= 0) return {};
    if (std::string error = m.startFreetype(); !error.empty()) return error;

    FontQuery query = m.faceQuery;
    query.chinese = query.chinese || hasChineseCharacters(text);
    // Sizes are dropped only here, so that no size in use during a line goes.
    if (m.sizes.size() >= kMaxSizes) m.dropSizes();
    std::string error;
    FontChoice* choice = m.choose(query, error);
    if (choice == nullptr) return error;
    const SizedFace* primary = m.sized(choice->primary, error);
    if (primary == nullptr) return error;

    const std::int64_t baseline = y + primary->ascender;
    const std::int64_t canvasPixels = std::int64_t{canvas.width()} * canvas.height();
    std::int64_t inkBudget = std::max(kMinInkBudget, canvasPixels * kInkPassesPerPixel);
    std::int64_t pen = x * 65536;  // 1/65536 pixel; |x| <= 2^40 keeps this far from overflow
    GlyphRef previous{};
    bool hasPrevious = false;
    std::string note;  // the first thing that went wrong with a glyph

    for (const char32_t c : text) {
        const GlyphRef ref = m.lookup(*choice, c);
        const SizedFace* size = m.sized(ref.face, error);
        if (size == nullptr) {
            if (note.empty()) note = error;
            error.clear();
            hasPrevious = false;
            continue;
        }
        FT_Face face = m.faces[ref.face].face;
        if (hasPrevious && previous.face == ref.face && FT_HAS_KERNING(face)) {
            FT_Vector kern{};
            if (FT_Get_Kerning(face, previous.glyph, ref.glyph, FT_KERNING_UNSCALED, &kern) == 0) {
                pen += std::int64_t{FT_MulFix(kern.x, size->xScale)} * 1024;  // 1/64 to 1/65536
                // However long the text, negative kerning cannot run the pen away.
                pen = std::max(pen, -kFarAway * 65536);
            }
        }
        const std::int64_t penX = roundToPixel(pen);
        if (penX >= canvas.width()) break;
        const bool visible = penX + size->inkRight > 0;
        const Glyph* g = m.glyph(ref, *size, visible, error);
        if (!error.empty() && note.empty()) note = error;
        error.clear();
        if (visible) {
            inkBudget -= blitGlyph(canvas, *g, penX, baseline, color);
            if (inkBudget < 0) {
                note = "text cut short: its glyphs pile up over more than " +
                       std::to_string(kInkPassesPerPixel) + " times the canvas";
                break;
            }
        }
        pen += g->advance;
        previous = ref;
        hasPrevious = true;
    }
    return note;
}

}  // namespace scn
