// JSON text: strings escaped (bytes that are not UTF-8 written as \xNN), and the writer's commas.
#include "json_text_p.h"

#include "core/shown_bytes.h"

namespace scn::comparing {
namespace {

// Indexed by half a byte, 0 to 15.
constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::string jsonString(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(bytes.substr(i), code);
        // Not the start of valid UTF-8: one byte is written out and the scan resumes at the next.
        // Byte 0xE9 gives \\xe9 in the JSON text, which a parser reads as \xe9.
        if (length == 0) {
            out += "\\\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            ++i;
            continue;
        }
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out.append(bytes.substr(i, length));
        }
        i += length;
    }
    out += '"';
    return out;
}

void JsonWriter::separate() {
    // The value after a key belongs to the same member, so it takes no comma and only clears the
    // flag.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_) text_ += ", ";
    first_ = false;
}

void JsonWriter::open(char bracket) {
    separate();
    text_ += bracket;
    first_ = true;
}

void JsonWriter::close(char bracket) {
    text_ += bracket;
    // One flag serves all depths without a stack: whatever was just closed is itself an item of
    // the container around it, so the next item there needs a comma.
    first_ = false;
}

void JsonWriter::key(std::string_view name) {
    separate();
    text_ += jsonString(name);
    text_ += ": ";
    afterKey_ = true;
}

void JsonWriter::value(std::string_view json) {
    separate();
    text_ += json;
}

}  // namespace scn::comparing
