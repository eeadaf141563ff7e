// A comparison as text: which pictures, the verdict, the pairs of lines behind the differences, the diff picture.
#include <ostream>
#include <string>

#include "comparison_p.h"

namespace scn::comparing {
namespace {

// The s goes on the end of the whole phrase, so "more pair" with 3 gives "3 more pairs". Only
// exactly 1 stays singular; 0 takes the s.
std::string plural(std::int64_t n, const std::string& one) {
    return std::to_string(n) + ' ' + one + (n == 1 ? "" : "s");
}

std::string size(const Picture& p) { return std::to_string(p.width) + " x " + std::to_string(p.height); }

// "NAME:LINE: COMMAND (at SOURCE)", or the name alone for a PNG.
std::string label(const Side& side, LineId line, const std::map<std::int64_t, ShownLine>& lines) {
    if (side.png || line == kNoLine) return side.name;
    // kFarLine is no exact line but a mark for the lines too far down to number, hence "past" the
    // last number that can be told.
    std::string text =
        side.name + ':' + (line == kFarLine ? "past " + std::to_string(kFarLine - 1) : std::to_string(line));
    const auto shown = lines.find(line);
    // Without the text of the line, as when the file could not be read again, the name and number
    // still stand alone.
    if (shown == lines.end()) return text;
    text += ": " + shown->second.text;
    if (shown->second.source) text += " (at " + *shown->second.source + ')';
    return text;
}

// Said only of a file that saves more than one picture: which one is compared.
void sayWhichSave(const Side& side, std::ostream& out) {
    // With one save or none there is no choice to explain, and for none saveLine would name no
    // line.
    if (side.png || side.saves < 2) return;
    out << side.name << ':' << side.saveLine << ": compared: saveimg " << printable(side.saveName, kShownBytes) << '\n';
}

}  // namespace

void writeText(const Comparison& c, std::ostream& out) {
    sayWhichSave(c.reference, out);
    sayWhichSave(c.file, out);
    const Differences& d = c.differences;
    // Named only when above zero, so an exact comparison says just "same" or "differ".
    const std::string within = c.tolerance > 0 ? " within tolerance " + std::to_string(c.tolerance) : "";
    if (d.sizesDiffer) {
        out << "differ: sizes " << size(c.reference.picture) << " (" << c.reference.name << ") and "
            << size(c.file.picture) << " (" << c.file.name << ")\n";
    } else if (d.pixels == 0) {
        out << "same" << within << ": " << size(c.file.picture) << " pixels\n";
    } else {
        // One operand is widened first so that the area is computed in 64 bits.
        const std::int64_t all = std::int64_t{c.file.picture.width} * c.file.picture.height;
        out << "differ" << within << ": " << d.pixels << " of " << all << " pixels, in (" << d.box.left << ", "
            << d.box.top << ") to (" << d.box.right << ", " << d.box.bottom << ")\n";
    }
    for (const LinePair& pair : d.pairs) {
        // Two PNGs put all their differing pixels in one pair without lines; it would only repeat
        // the total above. If just one side is a PNG the pair is shown, with that side's bare
        // name.
        if (pair.file == kNoLine && pair.reference == kNoLine) continue;
        out << label(c.file, pair.file, c.fileLines) << ": " << plural(pair.pixels, "pixel")
            << (pair.pixels == 1 ? " differs" : " differ") << " from "
            << label(c.reference, pair.reference, c.referenceLines) << '\n';
    }
    // This counts the pairs cut off by differencesOf, not their pixels.
    if (d.morePairs > 0) out << "and " << plural(d.morePairs, "more pair") << " of lines\n";
    if (c.diffPicture) out << "diff picture: " << printable(*c.diffPicture, kShownBytes) << '\n';
    if (!c.diffNotSaved.empty()) out << "no diff picture: " << c.diffNotSaved << '\n';
}

}  // namespace scn::comparing
