// A comparison made, as its reports read it: both sides, the differences, the lines named (private to compare).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

#include "core/output_folder.h"
#include "core/status.h"

#include "differences_p.h"
#include "picture_p.h"
#include "source_lines_p.h"

namespace scn::comparing {

struct Comparison {
    const Side& reference;
    const Side& file;
    int tolerance = 0;
    Differences differences;
    std::map<std::int64_t, ShownLine> referenceLines;  // the lines the pairs name, as shown
    std::map<std::int64_t, ShownLine> fileLines;
    std::optional<std::string> diffPicture;  // the diff picture saved, by the name given
    std::string diffNotSaved;                // why it was not, when asked for

    bool same() const { return !differences.sizesDiffer && differences.pixels == 0; }
};

// The report as text (docs/viewer.md "Comparing pictures").
void writeText(const Comparison& c, std::ostream& out);
// The same as one JSON object on one line.
void writeJson(const Comparison& c, std::ostream& out);
// One JSON object for a comparison that could not be made.
void writeJsonError(const std::string& message, std::ostream& out);

// The pixels of `file` greyed where they match `reference`, kMissingColour
// where they differ and FILE has its background (its most common colour)
// there, kExtraColour where they differ otherwise; saved as saveimg saves.
inline constexpr Color kMissingColour = 0xFF0000;
inline constexpr Color kExtraColour = 0x0000FF;
Status saveDiffPicture(const Picture& reference, const Picture& file, int tolerance, const OutputFolder& folder,
                       const std::string& name);

}  // namespace scn::comparing
