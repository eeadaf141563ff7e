// The classic layer reading its picture back: getpixel, and getimage and putimage over the viewer's kept images.
//
// A getimage buffer is a header and the pixels, each 0xRRGGBB in 32 bits, row
// after row. The viewer keeps the same pixels as image number `slot`
// (kImageSlots of them, reused in turn), so putimage writes one line for
// them; a buffer whose slot was taken by a later getimage since, or whose
// pixels were changed, is drawn as the pixels it holds instead.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <hc27dem/classic.h>

#include "core/canvas.h"
#include "graph_p.h"

using hc27dem::classic::graph;
using hc27dem::classic::kImageSlots;
using hc27dem::classic::recording;

namespace {

constexpr std::uint32_t kImageMagic = 0x48433237;  // "HC27"
// The largest region getimage keeps: 2^24 pixels, 64 MiB. imagesize says 0
// past it, and getimage then keeps nothing.
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 24;

struct ImageHeader {
    std::uint32_t magic;
    std::int32_t width;
    std::int32_t height;
    std::int32_t slot;
    std::uint32_t serial;
    std::uint32_t checksum;  // of the pixels, so that a buffer changed since is noticed
};

// Buffers are the program's, of any alignment: pixels are copied in and out.
std::uint32_t pixelAt(const void* pixels, std::int64_t i) {
    std::uint32_t pixel;
    std::memcpy(&pixel, static_cast<const unsigned char*>(pixels) + 4 * i, 4);
    return pixel;
}

void setPixelAt(void* pixels, std::int64_t i, std::uint32_t pixel) {
    std::memcpy(static_cast<unsigned char*>(pixels) + 4 * i, &pixel, 4);
}

struct Region {
    int left, top, right, bottom;
    std::int64_t width() const { return std::int64_t{right} - left + 1; }
    std::int64_t height() const { return std::int64_t{bottom} - top + 1; }
    std::int64_t pixels() const { return width() * height(); }
};

Region regionOf(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// FNV-1a over the pixels' bytes.
std::uint32_t checksumOf(const void* pixels, std::int64_t count) {
    std::uint32_t hash = 2166136261u;
    const auto* bytes = static_cast<const unsigned char*>(pixels);
    for (std::int64_t i = 0; i < count * 4; ++i) hash = (hash ^ bytes[i]) * 16777619u;
    return hash;
}

// The canvas as every line so far left it, queued text drawn.
const scn::Canvas* currentCanvas() {
    auto& g = graph();
    g.session->flushText();
    return g.session->canvas();
}

int takeSlot(const void* owner) {
    auto& g = graph();
    for (int slot = 0; slot < kImageSlots; ++slot)
        if (g.owners[slot] == owner) return slot;
    const int slot = g.nextSlot;
    g.nextSlot = (g.nextSlot + 1) % kImageSlots;
    return slot;
}

// A colour is the pixel's low 24 bits: a program that changed a buffer's
// pixels may have set the top byte too, which no colour has.
std::uint32_t combined(std::uint32_t source, std::uint32_t target, int op) {
    switch (op) {
    case XOR_PUT: return (source ^ target) & 0xFFFFFF;
    case OR_PUT: return (source | target) & 0xFFFFFF;
    case AND_PUT: return source & target & 0xFFFFFF;
    case NOT_PUT: return ~source & 0xFFFFFF;
    default: return source & 0xFFFFFF;
    }
}

// The buffer's pixels put as putpixel lines, combined with what the canvas
// holds now: exact, whatever became of the buffer's slot.
void putAsPixels(int left, int top, const ImageHeader& header, const void* pixels, int op, const char* file, int line) {
    const scn::Canvas* canvas = currentCanvas();
    if (canvas == nullptr || op < COPY_PUT || op > NOT_PUT) return;
    for (std::int64_t row = 0; row < header.height; ++row) {
        for (std::int64_t column = 0; column < header.width; ++column) {
            const std::int64_t x = left + column, y = top + row;
            if (!canvas->contains(x, y)) continue;
            const std::uint32_t now = canvas->get(x, y);
            const std::uint32_t wanted = combined(pixelAt(pixels, row * header.width + column), now, op);
            if (wanted != now)
                RECputpixel(static_cast<int>(x), static_cast<int>(y), static_cast<int>(wanted), file, line);
        }
    }
}

}  // namespace

int getpixel(int x, int y) {
    if (!recording()) return 0;
    const scn::Canvas* canvas = currentCanvas();
    return canvas != nullptr && canvas->contains(x, y) ? static_cast<int>(canvas->get(x, y)) : 0;
}

unsigned imagesize(int left, int top, int right, int bottom) {
    const Region region = regionOf(left, top, right, bottom);
    if (region.pixels() > kMaxImagePixels) return 0;
    return static_cast<unsigned>(sizeof(ImageHeader) + 4 * region.pixels());
}

// Pixels off the canvas are kept as black.
void hc27dem_getimage_at(const char* file, int line, int left, int top, int right, int bottom, void* bitmap) {
    if (!recording() || bitmap == nullptr) return;
    const Region region = regionOf(left, top, right, bottom);
    if (region.pixels() > kMaxImagePixels) return;
    auto& g = graph();
    const scn::Canvas* canvas = currentCanvas();
    void* pixels = static_cast<unsigned char*>(bitmap) + sizeof(ImageHeader);
    for (std::int64_t row = 0; row < region.height(); ++row) {
        for (std::int64_t column = 0; column < region.width(); ++column) {
            const std::int64_t x = region.left + column, y = region.top + row;
            const bool on = canvas != nullptr && canvas->contains(x, y);
            setPixelAt(pixels, row * region.width() + column, on ? canvas->get(x, y) : 0);
        }
    }
    const int slot = takeSlot(bitmap);
    ImageHeader header{
        kImageMagic,    static_cast<std::int32_t>(region.width()), static_cast<std::int32_t>(region.height()), slot,
        g.nextSerial++, checksumOf(pixels, region.pixels())};
    g.serials[slot] = header.serial;
    g.owners[slot] = bitmap;
    std::memcpy(bitmap, &header, sizeof header);
    RECgetimage(slot, region.left, region.top, region.right, region.bottom, file, line);
}
void getimage(int left, int top, int right, int bottom, void* bitmap) {
    hc27dem_getimage_at(nullptr, 0, left, top, right, bottom, bitmap);
}

void hc27dem_putimage_at(const char* file, int line, int left, int top, const void* bitmap, int op) {
    if (!recording() || bitmap == nullptr) return;
    ImageHeader header;
    std::memcpy(&header, bitmap, sizeof header);
    if (header.magic != kImageMagic || header.width < 1 || header.height < 1 ||
        std::int64_t{header.width} * header.height > kMaxImagePixels)
        return;
    const void* pixels = static_cast<const unsigned char*>(bitmap) + sizeof(ImageHeader);
    const auto& g = graph();
    const bool kept = header.slot >= 0 && header.slot < kImageSlots && g.serials[header.slot] == header.serial &&
                      checksumOf(pixels, std::int64_t{header.width} * header.height) == header.checksum;
    if (kept) {
        RECputimage(left, top, header.slot, op, file, line);
    } else {
        putAsPixels(left, top, header, pixels, op, file, line);
    }
}
void putimage(int left, int top, const void* bitmap, int op) { hc27dem_putimage_at(nullptr, 0, left, top, bitmap, op); }
