// JSON strings as graders read them: what any parser gives back is the bytes, with \xNN for those not UTF-8.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "json_text_p.h"

namespace {

using scn::comparing::jsonString;

struct JsonCase {
    std::string bytes;
    std::string parsed;  // what a strict parser reads back
};

TEST(JsonString, ParsesBackToTheBytesOrTheirEscapes) {
    const std::vector<JsonCase> cases = {
        {"plain", "plain"},
        {"quote \" and \\ back", "quote \" and \\ back"},
        {"tab\tline\nend\x01", "tab\tline\nend\x01"},
        {"\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD"},  // UTF-8 kept
        {"\xC4\xE3\xBA\xC3", "\\xc4\\xe3\\xba\\xc3"},              // GBK is not UTF-8
        {"\xC0\xAF", "\\xc0\\xaf"},                                // an overlong slash
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},                       // a surrogate
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},              // past U+10FFFF
        {"cut \xE4\xBD", "cut \\xe4\\xbd"},
        {std::string("nul\0in", 6), std::string("nul\0in", 6)},
    };
    for (const JsonCase& c : cases) {
        const std::string json = jsonString(c.bytes);
        nlohmann::json parsed;
        ASSERT_NO_THROW(parsed = nlohmann::json::parse(json)) << json;
        EXPECT_EQ(parsed.get<std::string>(), c.parsed) << json;
    }
}

TEST(JsonWriter, PutsCommasBetweenMembersAndItems) {
    scn::comparing::JsonWriter json;
    json.openObject();
    json.key("a");
    json.number(-3);
    json.key("list");
    json.openArray();
    json.boolean(true);
    json.null();
    json.openObject();
    json.closeObject();
    json.closeArray();
    json.key("s");
    json.string("x");
    json.closeObject();
    EXPECT_EQ(json.text(), R"({"a": -3, "list": [true, null, {}], "s": "x"})");
    const nlohmann::json parsed = nlohmann::json::parse(json.text());
    EXPECT_EQ(parsed["list"].size(), 3u);
}

}  // namespace
