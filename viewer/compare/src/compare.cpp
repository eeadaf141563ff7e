// Two pictures compared: both sides loaded (on two threads), their differences found, the lines behind them named.
#include "compare/compare.h"

#include <ostream>
#include <set>
#include <system_error>
#include <thread>

#include "comparison_p.h"

namespace scn {
namespace comparing {
namespace {

// Both at once where a thread can be had: the two replays share nothing.
void loadBoth(const CompareOptions& o, Side& reference, Side& file) {
    try {
        std::thread other([&] { reference = loadSide(o.reference, o.save, o.fontMemo, o.maxMessages); });
        file = loadSide(o.file, o.save, o.fontMemo, o.maxMessages);
        other.join();
    } catch (const std::system_error&) {
        reference = loadSide(o.reference, o.save, o.fontMemo, o.maxMessages);
        file = loadSide(o.file, o.save, o.fontMemo, o.maxMessages);
    }
}

// A side's lines that the pairs name, read again; a file that cannot be
// read again leaves them unnamed, by number only.
std::map<std::int64_t, ShownLine> linesNamed(const Side& side, const Differences& d, bool fileSide) {
    if (side.png) return {};
    std::set<std::int64_t> wanted;
    for (const LinePair& pair : d.pairs) {
        const LineId line = fileSide ? pair.file : pair.reference;
        if (line != kNoLine) wanted.insert(line);
    }
    Result<std::map<std::int64_t, ShownLine>> shown = shownLines(side.name, wanted);
    return shown.ok() ? std::move(shown).value() : std::map<std::int64_t, ShownLine>{};
}

int failed(const CompareOptions& o, const std::string& message, std::ostream& out, std::ostream& err) {
    err << "scnplay: " << message << '\n';
    if (o.json) writeJsonError(message, out);
    return 2;
}

}  // namespace
}  // namespace comparing

int comparePictures(const CompareOptions& options, std::ostream& out, std::ostream& err) {
    using namespace comparing;
    Side reference;
    Side file;
    loadBoth(options, reference, file);
    err << reference.messages << file.messages;
    for (const Side* side : {&reference, &file}) {
        if (!side->error.ok()) return failed(options, side->name + ": " + side->error.message(), out, err);
    }
    Comparison c{
        reference, file, options.tolerance, differencesOf(reference.picture, file.picture, options.tolerance), {}, {},
        {},        {}};
    c.referenceLines = linesNamed(reference, c.differences, false);
    c.fileLines = linesNamed(file, c.differences, true);
    if (options.diffPicture) {
        if (c.differences.sizesDiffer) {
            c.diffNotSaved = "the sizes differ";
        } else {
            static const OutputFolder workingFolder;
            const OutputFolder& folder = options.output ? *options.output : workingFolder;
            const Status saved =
                saveDiffPicture(reference.picture, file.picture, options.tolerance, folder, *options.diffPicture);
            if (!saved.ok())
                return failed(options,
                              "cannot save '" + printable(*options.diffPicture, kShownBytes) + "': " + saved.message(),
                              out, err);
            c.diffPicture = *options.diffPicture;
        }
    }
    if (options.json) writeJson(c, out);
    else writeText(c, out);
    out.flush();
    return c.same() ? 0 : 1;
}

}  // namespace scn
