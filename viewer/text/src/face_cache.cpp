// Opened font files and their sizes: FreeType's faces, scaled to a line height and an average width.
#include "face_cache_p.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace scn {

Status FaceCache::start() {
    if (started_) return startFailure_;
    started_ = true;
    FT_Library library = nullptr;
    if (const FT_Error e = FT_Init_FreeType(&library); e != 0) {
        startFailure_ = Status::failure("FreeType could not start: " + freetypeError(e));
    } else {
        library_.reset(library);
    }
    return startFailure_;
}

std::int64_t FaceCache::open(const std::string& file, int index) {
    const auto key = std::make_pair(file, index);
    if (const auto it = numbers_.find(key); it != numbers_.end()) return it->second;
    FT_Face opened = nullptr;
    std::int64_t number = -1;
    MappedFile bytes;
    if (bytes.map(file) &&
        FT_New_Memory_Face(library_.get(), bytes.bytes(), static_cast<FT_Long>(bytes.size()), index, &opened) == 0) {
        FtFaceHandle face(opened);
        if (FT_IS_SCALABLE(opened)) {
            number = static_cast<std::int64_t>(faces_.size());
            faces_.push_back(
                OpenFace{std::move(bytes), std::move(face), file, index, nullptr, 0, HbFaceHandle{}, {}, false, false});
        }
    }
    numbers_.emplace(key, number);
    return number;
}

std::int64_t FaceCache::openAgain(const Source& from) {
    FT_Face opened = nullptr;
    if (FT_New_Memory_Face(library_.get(), from.bytes, static_cast<FT_Long>(from.size), from.index, &opened) != 0) {
        return -1;
    }
    const auto number = static_cast<std::int64_t>(faces_.size());
    faces_.push_back(OpenFace{
        MappedFile{}, FtFaceHandle(opened), *from.file, from.index, nullptr, 0, HbFaceHandle{}, {}, false, false});
    return number;
}

void FaceCache::activate(OpenFace& face, FT_Size size) {
    if (face.activeSize == size) return;
    FT_Activate_Size(size);
    face.activeSize = size;
}

FT_Face FaceCache::activated(std::uint32_t number, const SizedFace& size) {
    OpenFace& open = faceAt(number);
    activate(open, size.size.get());
    return open.face.get();
}

namespace {

// HarfBuzz's scales are ints, and a glyph's position adds a few of its
// values: an em stays below 2^30 of its units, which leaves room for them.
constexpr std::int64_t kMostShapingScale = std::int64_t{1} << 30;

// What an em comes to in 1/65536 pixel at FreeType's 16.16 scale from font
// units to 1/64 pixel: HarfBuzz's advances then are FreeType's unhinted ones
// whenever the em is a power of two (most TrueType faces), and within a few
// 1/65536 pixel of them otherwise.
std::int64_t emIn65536ths(unsigned upem, FT_Fixed scale) { return (std::int64_t{upem} * scale + 32) / 64; }

}  // namespace

hb_font_t* FaceCache::shapingFont(std::uint32_t number, const SizedFace& size) {
    if (size.shaping) return size.shaping.get();
    OpenFace& open = faceAt(number);
    if (!open.shapingFace) {
        // Only the renderer's own faces are shaped with: those of a thread's
        // cache read another cache's mapping.
        if (open.bytes.bytes() == nullptr || open.bytes.size() > std::numeric_limits<unsigned>::max()) return nullptr;
        const HbBlobHandle blob(hb_blob_create(reinterpret_cast<const char*>(open.bytes.bytes()),
                                               static_cast<unsigned>(open.bytes.size()), HB_MEMORY_MODE_READONLY,
                                               nullptr, nullptr));
        open.shapingFace.reset(hb_face_create(blob.get(), static_cast<unsigned>(open.index)));
    }
    const unsigned upem = hb_face_get_upem(open.shapingFace.get());
    std::int64_t x = emIn65536ths(upem, size.xScale);
    std::int64_t y = emIn65536ths(upem, size.yScale);
    int shift = 0;
    for (; std::max(x, y) > kMostShapingScale; ++shift) {
        x = (x + 1) >> 1;
        y = (y + 1) >> 1;
    }
    HbFontHandle font(hb_font_create(open.shapingFace.get()));
    hb_font_set_scale(font.get(), static_cast<int>(x), static_cast<int>(y));
    size.shaping = std::move(font);
    size.shapingShift = shift;
    return size.shaping.get();
}

namespace {

bool hasTable(hb_face_t* face, hb_tag_t tag) {
    const HbBlobHandle table(hb_face_reference_table(face, tag));
    return hb_blob_get_length(table.get()) > 0;
}

// What the plan's lookups of one table read, added to `glyphs`.
void addLookupGlyphs(hb_face_t* face, hb_shape_plan_t* plan, hb_tag_t table, hb_set_t* glyphs) {
    const HbSetHandle lookups(hb_set_create());
    hb_ot_shape_plan_collect_lookups(plan, table, lookups.get());
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups.get(), &lookup);) {
        hb_ot_layout_lookup_collect_glyphs(face, table, lookup, nullptr, glyphs, nullptr, nullptr);
    }
}

}  // namespace

FaceCache::ShapingPlan FaceCache::shapingPlan(std::uint32_t number, hb_script_t script, hb_language_t language) {
    OpenFace& open = faceAt(number);
    hb_face_t* face = open.shapingFace.get();
    if (!open.tablesLookedAt) {
        open.tablesLookedAt = true;
        for (const char* tag : {"kern", "morx", "mort", "kerx", "trak"}) {
            open.othersShape = open.othersShape || hasTable(face, hb_tag_from_string(tag, 4));
        }
    }
    for (const OpenFace::Plan& plan : open.plans) {
        if (plan.script == script && plan.language == language) {
            return ShapingPlan{plan.plan.get(), plan.shapedGlyphs.get()};
        }
    }
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = HB_DIRECTION_LTR;
    properties.script = script;
    properties.language = language;
    HbShapePlanHandle plan(hb_shape_plan_create_cached(face, &properties, nullptr, 0, nullptr));
    HbSetHandle glyphs;
    if (!open.othersShape) {
        glyphs.reset(hb_set_create());
        addLookupGlyphs(face, plan.get(), HB_OT_TAG_GSUB, glyphs.get());
        addLookupGlyphs(face, plan.get(), HB_OT_TAG_GPOS, glyphs.get());
        hb_ot_layout_get_glyphs_in_class(face, HB_OT_LAYOUT_GLYPH_CLASS_MARK, glyphs.get());
        if (!hb_set_allocation_successful(glyphs.get())) throw std::bad_alloc();
    }
    open.plans.push_back(OpenFace::Plan{script, language, std::move(plan), std::move(glyphs)});
    const OpenFace::Plan& made = open.plans.back();
    return ShapingPlan{made.plan.get(), made.shapedGlyphs.get()};
}

bool FaceCache::dropSizesIfMany() {
    if (sizes_.size() < kMaxSizes) return false;
    sizes_.clear();
    for (OpenFace& f : faces_) f.activeSize = nullptr;
    return true;
}

// The face's own average character width: the OS/2 table's figure (what
// Windows reports as the average width), else the mean advance of printable
// ASCII, else half an em.
FT_Long FaceCache::averageWidthUnits(OpenFace& open) {
    if (open.averageWidthUnits > 0) return open.averageWidthUnits;
    FT_Face face = open.face.get();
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

// FreeType's "cell" request with no width keeps both scales equal; the
// average width then replaces the x scale alone.
Status FaceCache::scale(OpenFace& open, FT_Size size, FontSize to) {
    activate(open, size);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, FT_Long{to.height} * 64, 0, 0};
    FT_Error e = FT_Request_Size(open.face.get(), &request);
    if (e == 0 && to.avgWidth > 0) {
        const FT_Fixed xScale = FT_DivFix(FT_Long{to.avgWidth} * 64, averageWidthUnits(open));
        FT_Size_RequestRec scales{FT_SIZE_REQUEST_TYPE_SCALES, xScale, size->metrics.y_scale, 0, 0};
        e = FT_Request_Size(open.face.get(), &scales);
    }
    if (e == 0) return {};
    return Status::failure("cannot scale " + open.file + " to " + std::to_string(to.height) +
                           " pixels: " + freetypeError(e));
}

Result<const SizedFace*> FaceCache::sized(std::uint32_t number, FontSize size) {
    const SizeKey key{number, size};
    if (const auto it = sizes_.find(key); it != sizes_.end()) return &it->second;
    OpenFace& open = faceAt(number);
    FT_Size made = nullptr;
    if (const FT_Error e = FT_New_Size(open.face.get(), &made); e != 0) {
        return Status::failure("cannot size " + open.file + ": " + freetypeError(e));
    }
    FtSizeHandle handle(made);
    if (Status s = scale(open, made, size); !s.ok()) {
        open.activeSize = nullptr;  // the handle frees the size
        return s;
    }
    SizedFace entry;
    entry.size = std::move(handle);
    entry.xScale = made->metrics.x_scale;
    entry.yScale = made->metrics.y_scale;
    entry.ascender = (made->metrics.ascender + 63) >> 6;
    // The face's bounding box bounds every glyph; a bogus box is widened to
    // two ems so that glyphs near the edges are never skipped wrongly.
    const FT_BBox& box = open.face->bbox;
    const std::int64_t boxRight = (FT_MulFix(box.xMax, entry.xScale) + 63) >> 6;
    entry.inkRight = std::max<std::int64_t>(boxRight, 2 * std::int64_t{made->metrics.x_ppem}) + 2;
    const auto farthest = [](FT_Pos a, FT_Pos b, FT_Fixed scale) {
        return (FT_MulFix(std::max(std::abs(a), std::abs(b)), scale) + 63) >> 6;
    };
    entry.inkReach = std::max<std::int64_t>(farthest(box.xMin, box.xMax, entry.xScale), 2 * made->metrics.x_ppem) +
                     std::max<std::int64_t>(farthest(box.yMin, box.yMax, entry.yScale), 2 * made->metrics.y_ppem) + 2;
    return &sizes_.emplace(key, std::move(entry)).first->second;
}

}  // namespace scn
