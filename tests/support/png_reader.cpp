#include "support/png_reader.h"

#include <png.h>

#include <cstring>

#include "support/files.h"

namespace hc::test {
namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void walkChunks(std::span<const unsigned char> file, PngFile& png) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = bigEndian32(&file[at]);
        if (length > file.size() - at - 12) break;
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const unsigned char* data = &file[at + 8];
        png.chunks.push_back(type);
        if (type == "IHDR" && length == 13) {
            png.width = bigEndian32(data);
            png.height = bigEndian32(data + 4);
            png.bitDepth = data[8];
            png.colorType = data[9];
        }
        if (type == "PLTE") {
            for (std::size_t i = 0; i + 3 <= length; i += 3)
                png.palette.push_back(Rgb{data[i]} << 16 | Rgb{data[i + 1]} << 8 | data[i + 2]);
        }
        if (type == "IDAT") {
            png.idatSizes.push_back(length);
            png.idat.insert(png.idat.end(), data, data + length);
        }
        at += 12 + length;
    }
}

void readPixels(std::span<const unsigned char> file, PngFile& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        png.error = std::string("libpng: ") + image.message;
        return;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        png.error = std::string("libpng: ") + image.message;
        png_image_free(&image);
        return;
    }
    png.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        png.pixels.push_back(Rgb{rgb[i]} << 16 | Rgb{rgb[i + 1]} << 8 | rgb[i + 2]);
}

}  // namespace

PngFile readPng(std::span<const unsigned char> file) {
    PngFile png;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        png.error = "no PNG signature";
        return png;
    }
    walkChunks(file, png);
    readPixels(file, png);
    return png;
}

PngFile readPngFile(const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = readFileBytes(path);
    if (bytes.empty()) {
        PngFile png;
        png.error = "cannot read " + path.string();
        return png;
    }
    return readPng(bytes);
}

}  // namespace hc::test
