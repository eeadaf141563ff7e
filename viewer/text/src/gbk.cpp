// GBK text: decoding as GB18030 through iconv.
#include <iconv.h>

#include <cerrno>

#include "core/files.h"
#include "text/decode.h"

namespace scn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One converter per thread, opened on first use and closed at thread exit:
// opening costs far more than a short label's conversion. glibc remembers a
// module it failed to load, so one that did not open is not tried again.
class Gb18030Converter {
public:
    Gb18030Converter() : cd_(iconv_open("UTF-32LE", "GB18030")) {
        // glibc says EINVAL also when no descriptor was free to load the module with.
        if (!ok()) error_ = descriptorShortage() != 0 ? descriptorShortage() : errno;
    }
    ~Gb18030Converter() {
        if (ok()) iconv_close(cd_);
    }
    Gb18030Converter(const Gb18030Converter&) = delete;
    Gb18030Converter& operator=(const Gb18030Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }
    int error() const { return error_; }  // why it did not open

private:
    iconv_t cd_;
    int error_ = 0;
};

// UTF-32LE bytes to code points, whatever the host's byte order.
void appendUtf32Le(const unsigned char* bytes, std::size_t count, std::u32string& out) {
    for (std::size_t i = 0; i + 4 <= count; i += 4) {
        out.push_back(static_cast<char32_t>(bytes[i]) | static_cast<char32_t>(bytes[i + 1]) << 8 |
                      static_cast<char32_t>(bytes[i + 2]) << 16 | static_cast<char32_t>(bytes[i + 3]) << 24);
    }
}

bool isAscii(std::string_view bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// Without a GB18030 converter (a libc without gconv modules, no descriptor
// free to load one) ASCII still reads right and everything else is U+FFFD;
// the bytes are not called invalid, as nothing judged them.
DecodedText decodeAsciiOnly(std::string_view bytes, int converterError) {
    DecodedText out;
    out.text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.text.push_back(b < 0x80 ? b : kReplacement);
    }
    out.converterError = converterError;
    return out;
}

DecodedText decodeWithIconv(iconv_t cd, std::string_view bytes) {
    DecodedText out;
    out.text.reserve(bytes.size());
    unsigned char buffer[4096];
    // iconv's input parameter is not const, but it only reads through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        std::size_t outLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        const int error = errno;
        appendUtf32Le(buffer, sizeof buffer - outLeft, out.text);
        if (r != static_cast<std::size_t>(-1) || error == E2BIG) continue;
        // EILSEQ (invalid) or EINVAL (truncated at the end): one byte becomes
        // U+FFFD and decoding resumes right after it, so a bad lead byte cannot
        // swallow the good characters that follow it.
        out.text.push_back(kReplacement);
        out.hadInvalidBytes = true;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

bool readsAsGb2312(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) continue;
        if (lead < 0xA1 || lead > 0xF7 || i + 1 == bytes.size()) return false;
        const auto trail = static_cast<unsigned char>(bytes[++i]);
        if (trail < 0xA1 || trail > 0xFE) return false;
    }
    return true;
}

DecodedText decodeGbk(std::string_view bytes) {
    // GB18030 keeps ASCII as it is: most labels never need the converter.
    if (isAscii(bytes)) return {std::u32string(bytes.begin(), bytes.end()), false};
    thread_local Gb18030Converter converter;
    if (!converter.ok()) return decodeAsciiOnly(bytes, converter.error());
    return decodeWithIconv(converter.get(), bytes);
}

}  // namespace scn
