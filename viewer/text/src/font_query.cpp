// Face names to fontconfig queries: Windows names, Chinese detection, the pattern.
#include <array>

#include "text/decode.h"
#include "text/text.h"

#include "fontconfig_p.h"

namespace scn {
namespace {

struct FaceAlias {
    std::u32string_view windowsName;
    std::string_view family;
};

// The Windows faces a Chinese command file is likely to name, and the generic
// family that stands for them here. All are Chinese faces, so each also asks
// for zh-cn: "serif" alone would pick a Latin face without the ideographs.
constexpr std::array<FaceAlias, 12> kFaceAliases{{
    {U"宋体", "serif"},
    {U"新宋体", "serif"},
    {U"SimSun", "serif"},
    {U"NSimSun", "serif"},
    {U"黑体", "sans-serif"},
    {U"SimHei", "sans-serif"},
    {U"微软雅黑", "sans-serif"},
    {U"Microsoft YaHei", "sans-serif"},
    {U"楷体", "serif"},
    {U"KaiTi", "serif"},
    {U"仿宋", "serif"},
    {U"FangSong", "serif"},
}};

char32_t asciiLower(char32_t c) { return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c; }

// Windows matches face names without regard to the case of Latin letters.
bool sameFaceName(std::u32string_view a, std::u32string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

bool isChineseCharacter(char32_t c) {
    return (c >= 0x3000 && c <= 0x303F)        // CJK symbols and punctuation
           || (c >= 0x3100 && c <= 0x312F)     // Bopomofo
           || (c >= 0x3400 && c <= 0x4DBF)     // ideographs, extension A
           || (c >= 0x4E00 && c <= 0x9FFF)     // unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)     // compatibility ideographs
           || (c >= 0xFF00 && c <= 0xFFEF)     // full-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // ideographs, extensions B and on
}

std::string langSetText(const FcLangSet* langs) {
    std::string text;
    const FcStrSetHandle set(FcLangSetGetLangs(langs));
    if (set == nullptr) return text;
    const FcStrListHandle list(FcStrListCreate(set.get()));
    if (list == nullptr) return text;
    for (FcChar8* s = FcStrListNext(list.get()); s != nullptr; s = FcStrListNext(list.get())) {
        if (!text.empty()) text += ',';
        text += reinterpret_cast<const char*>(s);
    }
    return text;
}

// Only the value kinds this viewer puts into a pattern need a readable form.
std::string valueText(const FcValue& value) {
    switch (value.type) {
    case FcTypeString: return reinterpret_cast<const char*>(value.u.s);
    case FcTypeLangSet: return langSetText(value.u.l);
    case FcTypeInteger: return std::to_string(value.u.i);
    case FcTypeDouble: return std::to_string(value.u.d);
    case FcTypeBool: return value.u.b ? "true" : "false";
    default: return "?";
    }
}

}  // namespace

bool hasChineseCharacters(std::u32string_view text) {
    for (const char32_t c : text) {
        if (isChineseCharacter(c)) return true;
    }
    return false;
}

FontQuery mapFace(std::u32string_view face, std::u32string_view text) {
    FontQuery query;
    query.chinese = hasChineseCharacters(face) || hasChineseCharacters(text);
    if (face.empty()) {
        query.family = "sans-serif";
        return query;
    }
    for (const FaceAlias& alias : kFaceAliases) {
        if (sameFaceName(face, alias.windowsName)) {
            query.family = alias.family;
            query.chinese = true;
            return query;
        }
    }
    query.family = toUtf8(face);
    return query;
}

FcPatternHandle buildFontPattern(const FontQuery& query) {
    FcPatternHandle pattern(FcPatternCreate());
    if (pattern == nullptr) return nullptr;
    // A family string, never FcNameParse: a face such as "Sans:pixelsize=1e30"
    // must stay a (missing) family name instead of setting properties.
    if (!FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(query.family.c_str()))) {
        return nullptr;
    }
    if (!query.chinese) return pattern;
    // The pattern keeps its own copy of the language set.
    const FcLangSetHandle langs(FcLangSetCreate());
    if (langs == nullptr || !FcLangSetAdd(langs.get(), reinterpret_cast<const FcChar8*>("zh-cn")) ||
        !FcPatternAddLangSet(pattern.get(), FC_LANG, langs.get())) {
        return nullptr;
    }
    return pattern;
}

std::vector<std::pair<std::string, std::string>> fontPatternFields(const FontQuery& query) {
    std::vector<std::pair<std::string, std::string>> fields;
    const FcPatternHandle pattern = buildFontPattern(query);
    if (pattern == nullptr) return fields;
    FcPattern* p = pattern.get();
    FcPatternIter iter;
    FcPatternIterStart(p, &iter);
    if (!FcPatternIterIsValid(p, &iter)) return fields;
    do {
        const std::string object = FcPatternIterGetObject(p, &iter);
        const int count = FcPatternIterValueCount(p, &iter);
        for (int i = 0; i < count; ++i) {
            FcValue value;
            if (FcPatternIterGetValue(p, &iter, i, &value, nullptr) == FcResultMatch) {
                fields.emplace_back(object, valueText(value));
            }
        }
    } while (FcPatternIterNext(p, &iter));
    return fields;
}

}  // namespace scn
