// Opened font files and their sizes: FreeType's faces, scaled to a line height and an average width.
#include "face_cache_p.h"

#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>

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
            faces_.push_back(OpenFace{std::move(bytes), std::move(face), file, index, nullptr, 0});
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
    faces_.push_back(OpenFace{MappedFile{}, FtFaceHandle(opened), *from.file, from.index, nullptr, 0});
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

std::int64_t FaceCache::kerning(std::uint32_t number, std::uint32_t left, std::uint32_t right,
                                const SizedFace& size) const {
    FT_Face face = faceAt(number).face.get();
    if (!FT_HAS_KERNING(face)) return 0;
    FT_Vector kern{};
    if (FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &kern) != 0) return 0;
    return std::int64_t{FT_MulFix(kern.x, size.xScale)} * 1024;  // 1/64 to 1/65536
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
    entry.ascender = (made->metrics.ascender + 63) >> 6;
    // The face's bounding box bounds every glyph; a bogus box is widened to
    // two ems so that glyphs near the left edge are never skipped wrongly.
    const std::int64_t boxRight = (FT_MulFix(open.face->bbox.xMax, entry.xScale) + 63) >> 6;
    entry.inkRight = std::max<std::int64_t>(boxRight, 2 * std::int64_t{made->metrics.x_ppem}) + 2;
    return &sizes_.emplace(key, std::move(entry)).first->second;
}

}  // namespace scn
