// A comparison as one JSON object, for graders: docs/viewer.md "Comparing pictures" lists its fields.
#include <ostream>
#include <sstream>

#include "comparison_p.h"
#include "json_text_p.h"

namespace scn::comparing {
namespace {

// The replay's messages, one string each, without their line ends.
void messages(JsonWriter& json, const std::string& text) {
    json.openArray();
    std::istringstream lines(text);
    // A final newline adds no empty string: "a\nb\n" gives two strings, an empty text gives [],
    // and a blank line in the middle stays as "".
    for (std::string line; std::getline(lines, line);) json.string(line);
    json.closeArray();
}

// A PNG side ends after its height. The save, bad-line and message fields exist only for a
// replayed command file, so a reader must look at "kind" before expecting them.
void side(JsonWriter& json, const Side& s) {
    json.openObject();
    json.key("name");
    json.string(s.name);
    json.key("kind");
    json.string(s.png ? "png" : "commands");
    json.key("width");
    json.number(s.picture.width);
    json.key("height");
    json.number(s.picture.height);
    if (!s.png) {
        json.key("saves");
        json.number(s.saves);
        json.key("save");
        // Zero stands for no save taken: the picture is then the canvas as the replay left it, and
        // "saves" may still be read beside this null.
        if (s.saveLine == 0) {
            json.null();
        } else {
            json.openObject();
            json.key("line");
            json.number(s.saveLine);
            json.key("name");
            json.string(s.saveName);
            json.closeObject();
        }
        json.key("bad_lines");
        json.boolean(s.badLines);
        json.key("messages");
        messages(json, s.messages);
    }
    json.closeObject();
}

// Null means that no line can be blamed, either because the side is a PNG or because the pair
// holds kNoLine. Otherwise an object is written, even when the text of the line is not known.
void line(JsonWriter& json, const Side& s, LineId number, const std::map<std::int64_t, ShownLine>& lines) {
    if (s.png || number == kNoLine) {
        json.null();
        return;
    }
    json.openObject();
    json.key("line");
    json.number(number);
    // The lookup misses when linesNamed could not read the file again and returned an empty map.
    // The number is still given, with null for command and source.
    const auto shown = lines.find(number);
    json.key("command");
    if (shown == lines.end()) json.null();
    else json.string(shown->second.text);
    json.key("source");
    if (shown == lines.end() || !shown->second.source) json.null();
    else json.string(*shown->second.source);
    json.closeObject();
}

// The count decides, not the edges, because an empty box has no edges worth reporting. Pictures of
// different sizes also end here, since differencesOf returns before it counts. Right and bottom
// are inclusive.
void box(JsonWriter& json, const Differences& d) {
    if (d.pixels == 0) {
        json.null();
        return;
    }
    json.openObject();
    json.key("left");
    json.number(d.box.left);
    json.key("top");
    json.number(d.box.top);
    json.key("right");
    json.number(d.box.right);
    json.key("bottom");
    json.number(d.box.bottom);
    json.closeObject();
}

}  // namespace

// Each key must be followed by exactly one value, so the helpers called after a key write null
// rather than nothing.
void writeJson(const Comparison& c, std::ostream& out) {
    const Differences& d = c.differences;
    JsonWriter json;
    json.openObject();
    json.key("same");
    json.boolean(c.same());
    json.key("sizes_differ");
    json.boolean(d.sizesDiffer);
    json.key("tolerance");
    json.number(c.tolerance);
    json.key("pixels");
    json.number(d.pixels);
    json.key("of");
    // Widened before multiplying, so the product is made in 64 bits. It is 0 for differing sizes,
    // where no pixel was compared.
    json.number(d.sizesDiffer ? 0 : std::int64_t{c.file.picture.width} * c.file.picture.height);
    json.key("box");
    box(json, d);
    json.key("reference");
    side(json, c.reference);
    json.key("file");
    side(json, c.file);
    json.key("commands");
    json.openArray();
    // Unlike the text report, a pair without a line on either side is kept: two PNGs with 7
    // differing pixels give one entry with 7 and two nulls.
    for (const LinePair& pair : d.pairs) {
        json.openObject();
        json.key("pixels");
        json.number(pair.pixels);
        json.key("file");
        line(json, c.file, pair.file, c.fileLines);
        json.key("reference");
        line(json, c.reference, pair.reference, c.referenceLines);
        json.closeObject();
    }
    json.closeArray();
    json.key("more_commands");
    json.number(d.morePairs);
    json.key("diff");
    if (c.diffPicture) json.string(*c.diffPicture);
    else json.null();
    json.closeObject();
    out << json.text() << '\n';
}

// Null for "same" keeps a comparison that failed apart from one that found differences, which has
// false there.
void writeJsonError(const std::string& message, std::ostream& out) {
    JsonWriter json;
    json.openObject();
    json.key("same");
    json.null();
    json.key("error");
    json.string(message);
    json.closeObject();
    out << json.text() << '\n';
}

}  // namespace scn::comparing
