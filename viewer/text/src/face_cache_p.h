// Opened font files and their sizes, through FreeType (private to text).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/status.h"

#include "freetype_p.h"
#include "harfbuzz_p.h"
#include "mapped_file_p.h"

namespace scn {

// A line height and an average character width (0: the face's own
// proportions), both already within the renderer's limits.
struct FontSize {
    int height = 0;
    int avgWidth = 0;
    bool operator==(const FontSize&) const = default;
};

// One glyph of one opened face.
struct GlyphRef {
    std::uint32_t face = 0;   // the face cache's number for the face
    std::uint32_t glyph = 0;  // the glyph index within it
};

// One face at one height and width.
struct SizedFace {
    FtSizeHandle size;
    FT_Fixed xScale = 0;        // font units to 1/64 pixel, horizontally
    FT_Fixed yScale = 0;        // and vertically
    std::int64_t ascender = 0;  // whole pixels above the baseline
    std::int64_t inkRight = 0;  // no glyph reaches further right of its pen
    // No glyph's ink lies further than this across plus this down from its
    // pen, however it is turned: the reach of a turned glyph.
    std::int64_t inkReach = 0;
    // The face at this size for HarfBuzz, made when first shaped with
    // (FaceCache::shapingFont); its positions are in 1/65536 pixel shifted
    // right by shapingShift, which only sizes beyond 32,767 pixels an em need.
    mutable HbFontHandle shaping;
    mutable int shapingShift = 0;
};

// Every font file the renderer opened, each numbered in the order it was
// first opened, and the sizes made of them. FreeType starts on the first
// start() and stops with the cache.
//
// Limits: a file that does not open, is no regular file (a FIFO, a device:
// passed over without blocking), or has only bitmaps (which cannot be scaled
// to the asked height), is remembered as such and never tried again;
// at most kMaxSizes sizes are kept, and dropSizesIfMany() drops them all at once.
class FaceCache {
public:
    static constexpr std::size_t kMaxSizes = 64;

    FaceCache() = default;
    FaceCache(const FaceCache&) = delete;
    FaceCache& operator=(const FaceCache&) = delete;

    // Starts FreeType on the first call; a failure is returned again on every later one.
    Status start();

    // The number of the face at (file, index), -1 when it cannot be used.
    // Needs start() to have succeeded.
    std::int64_t open(const std::string& file, int index);

    // The face's glyph index for `c`, 0 when the face has none.
    std::uint32_t glyphIndex(std::uint32_t face, char32_t c) const {
        return FT_Get_Char_Index(faceAt(face).face.get(), c);
    }

    // The face at `size`, made on first use: the line height is the face's
    // ascender minus descender, and a nonzero average width rescales x alone
    // so that the face's average character is that wide.
    Result<const SizedFace*> sized(std::uint32_t face, FontSize size);

    // Where a face's bytes are, for another cache (on another thread) to
    // open the same face over them: the mapping stays this cache's.
    struct Source {
        const unsigned char* bytes = nullptr;
        std::size_t size = 0;
        int index = 0;
        const std::string* file = nullptr;
    };
    Source source(std::uint32_t face) const {
        const OpenFace& f = faceAt(face);
        return Source{f.bytes.bytes(), f.bytes.size(), f.index, &f.file};
    }

    // Opens the face another cache's source() gave, over its bytes, which
    // must outlive this cache; -1 when it does not open. Needs start().
    std::int64_t openAgain(const Source& from);

    // The face with `size` active, ready to measure or render glyphs at it.
    FT_Face activated(std::uint32_t face, const SizedFace& size);

    // The face at `size` as HarfBuzz shapes with it, made on first use
    // over the same mapped bytes; null when HarfBuzz cannot read the face.
    hb_font_t* shapingFont(std::uint32_t face, const SizedFace& size);

    // HarfBuzz's plan for shaping with the face as `script` in `language`,
    // left to right, made once and shared by every thread that shapes with
    // it; and the glyphs that such shaping may change or move: every glyph
    // that a GSUB or GPOS lookup of the plan reads, and the glyphs GDEF
    // calls marks. Shaping leaves a run of none of them, of characters it
    // takes as they are (isPlainCharacter, shaper_p.h), as its characters'
    // own glyphs at their own advances. The glyphs are none (null) when
    // the face may be shaped by tables that this does not read (kern, and
    // Apple's morx, mort, kerx and trak): its runs are all shaped. Needs
    // shapingFont to have been made for the face; kept per face, script
    // and language.
    struct ShapingPlan {
        hb_shape_plan_t* plan = nullptr;
        const hb_set_t* shapedGlyphs = nullptr;
    };
    ShapingPlan shapingPlan(std::uint32_t face, hb_script_t script, hb_language_t language);

    // Drops every size once kMaxSizes are kept, so that no size is dropped
    // while a line that uses it is being drawn; true when it did.
    bool dropSizesIfMany();

private:
    // The faces are done before the bytes they read from are unmapped.
    struct OpenFace {
        MappedFile bytes;
        FtFaceHandle face;
        std::string file;
        int index = 0;
        FT_Size activeSize = nullptr;
        FT_Long averageWidthUnits = 0;  // 0: not measured yet
        HbFaceHandle shapingFace;       // made when first shaped with
        struct Plan {
            hb_script_t script;
            hb_language_t language;
            HbShapePlanHandle plan;
            HbSetHandle shapedGlyphs;  // null: othersShape
        };
        std::vector<Plan> plans;   // by script and language, as shapingPlan() was asked
        bool othersShape = false;  // the face has tables that shapingPlan() does not read
        bool tablesLookedAt = false;
    };
    struct SizeKey {
        std::uint32_t face;
        FontSize size;
        bool operator==(const SizeKey&) const = default;
    };
    struct SizeKeyHash {
        std::size_t operator()(const SizeKey& k) const {
            return std::hash<std::uint64_t>{}((std::uint64_t{k.face} << 32) ^
                                              (static_cast<std::uint64_t>(k.size.height) << 12) ^
                                              static_cast<std::uint64_t>(k.size.avgWidth));
        }
    };

    // A number open() gave out.
    const OpenFace& faceAt(std::uint32_t number) const {
        assert(number < faces_.size());
        return faces_[number];
    }
    OpenFace& faceAt(std::uint32_t number) {
        assert(number < faces_.size());
        return faces_[number];
    }
    void activate(OpenFace& face, FT_Size size);
    FT_Long averageWidthUnits(OpenFace& face);
    Status scale(OpenFace& face, FT_Size size, FontSize to);

    bool started_ = false;
    Status startFailure_;
    // Declared in the order they depend on each other, so that they go in
    // the reverse: sizes, then the faces they belong to, then FreeType.
    FtLibraryHandle library_;
    std::vector<OpenFace> faces_;
    std::map<std::pair<std::string, int>, std::int64_t> numbers_;  // -1: cannot be used
    std::unordered_map<SizeKey, SizedFace, SizeKeyHash> sizes_;
};

}  // namespace scn
