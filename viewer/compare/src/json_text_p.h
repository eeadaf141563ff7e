// JSON text for graders: strings escaped, bytes that are not UTF-8 written out, one object built field by field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scn::comparing {

// `bytes` as a JSON string, quotes included: valid UTF-8 is kept as it is,
// `"` and `\` and control characters are escaped, and each byte that is
// not part of valid UTF-8 (a GBK text, a Latin-1 name) becomes the four
// characters \xNN, written `\\xNN` in the JSON text.
std::string jsonString(std::string_view bytes);

// An object or array written as it is built: the commas are its business.
class JsonWriter {
public:
    void openObject() { open('{'); }
    void closeObject() { close('}'); }
    void openArray() { open('['); }
    void closeArray() { close(']'); }
    // The next member's name, in an object.
    void key(std::string_view name);
    void string(std::string_view bytes) { value(jsonString(bytes)); }
    void number(std::int64_t n) { value(std::to_string(n)); }
    void boolean(bool b) { value(b ? "true" : "false"); }
    void null() { value("null"); }

    const std::string& text() const { return text_; }

private:
    void open(char bracket);
    void close(char bracket);
    void value(std::string_view json);
    void separate();

    std::string text_;
    bool first_ = true;  // nothing yet in the innermost object or array
    bool afterKey_ = false;
};

}  // namespace scn::comparing
