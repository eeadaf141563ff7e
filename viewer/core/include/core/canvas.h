// core: the canvas, its pixel memory, the one error vocabulary and files written whole.
#pragma once

// The pixel canvas: one 0xRRGGBB word per pixel, with all clipping done here.
// The rounding of blended ink is blend.h; Status, AtomicFile, the output folder and the file helpers are
// status.h, atomic_file.h, output_folder.h and files.h.

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "core/blend.h"

namespace scn {

// A canvas of a few megabytes is placed on 2 MiB pages where the system has
// them, so that creating it costs a few page faults rather than one per 4 KiB
// (a 1024 x 768 canvas: two instead of 768). From kOrdinaryPagesFrom on it
// keeps the usual 4 KiB pages: the kernel clears a page as it is first
// written, and a fresh huge page, memory just given back by another process,
// took far longer to clear than its 512 small ones (docs/performance.md:
// Raster, "Canvas memory"), far more than a large canvas's drawing gains
// from the fewer page-table misses of huge pages. The memory comes zeroed:
// a large block straight from the kernel, so a black canvas is never
// written before it is drawn on. An allocation that fails throws
// std::bad_alloc, as operator new does.
inline constexpr std::size_t kOrdinaryPagesFrom = std::size_t{16} << 20;
void* allocatePixelMemory(std::size_t bytes);
void freePixelMemory(void* memory, std::size_t bytes);

// The allocator of the canvas's pixel vector. An element made without a
// value is left as the memory holds it rather than written again: zero,
// since the canvas makes its vector once, at its full size, and never grows
// it into memory it used before.
template <class T>
struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U>
    PixelAllocator(const PixelAllocator<U>&) {}  // implicit, as the standard containers need
    T* allocate(std::size_t n) { return static_cast<T*>(allocatePixelMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { freePixelMemory(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;  // default-initialised: the zero stays
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }
    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

// Limits of one canvas. 2^28 pixels of four bytes is a 1 GiB canvas: the
// largest picture this viewer agrees to hold in memory at once.
inline constexpr int kMaxSide = 32768;
inline constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;
inline constexpr Color kMaxColor = 0xFFFFFF;

// The pixels of a canvas, row after row, each row followed by its padding.
using PixelVector = std::vector<Color, PixelAllocator<Color>>;

// How many pixels a canvas row of `width` takes in memory. A row of a
// multiple of 32 pixels would start every row on the same sets of the
// processor's first cache (here 64 sets of 64 bytes, 12 lines each: a row
// of 1024 pixels is 4 KiB), so that a column of pixels, as a rectangle's
// sides and steep lines paint, or the starts of a bar's rows, would compete
// for 12 lines, and every store past the twelfth row would miss: rectangles
// and bars took several times as long with rows of 1024 pixels as with rows
// of 1040 (docs/performance.md: Raster, "Canvas memory"). Such a row gets
// 16 pixels more (64 bytes), an odd number of cache lines, so that rows one
// after another start in sets one after another, and every row stays
// 64-byte aligned.
// The padding is never drawn on or read; it costs 1.6 % of a canvas 1024
// pixels wide at most, less for wider ones.
constexpr std::int64_t rowStrideFor(std::int64_t width) { return width % 32 == 0 ? width + 16 : width; }

// A canvas's pixels row after row, without the rows' padding, copied out:
// for comparing canvases and reading them whole, never on a drawing path.
// Its elements and iterators come only from a copy that has a name, so
// that canvas.pixels().begin() with canvas.pixels().end(), which would be
// of two copies, does not compile.
class CanvasPixels {
public:
    using value_type = Color;
    using const_iterator = std::vector<Color>::const_iterator;
    using iterator = const_iterator;

    explicit CanvasPixels(std::vector<Color> pixels) : pixels_(std::move(pixels)) {}

    std::size_t size() const { return pixels_.size(); }
    const_iterator begin() const& { return pixels_.begin(); }
    const_iterator end() const& { return pixels_.end(); }
    Color operator[](std::size_t i) const& { return pixels_[i]; }
    const_iterator begin() const&& = delete;
    const_iterator end() const&& = delete;
    Color operator[](std::size_t i) const&& = delete;
    friend bool operator==(const CanvasPixels&, const CanvasPixels&) = default;

private:
    std::vector<Color> pixels_;
};

// Calls paint(first, end) for bands of rows, rows first..end - 1, that
// together are rows 0..rows - 1, each `rowBytes` of pixels to paint: at
// once, here, for an area under Canvas::kPaintShareBytes; else on a few
// threads (one per kPaintShareBytes, Canvas::kMostPainters at most), each
// taking the next band of about 2 MiB as it is free. No row is in two
// bands, so the painters never meet on a pixel.
void inRowBands(std::uint64_t rows, std::size_t rowBytes,
                const std::function<void(std::uint64_t first, std::uint64_t end)>& paint);

class Canvas {
public:
    // The caller checks the size against the limits above; both sides >= 1.
    Canvas(int width, int height, Color background);

    int width() const { return static_cast<int>(width_); }
    int height() const { return static_cast<int>(height_); }
    // Pixels from one row to the next in memory: row(y) + stride() is row(y + 1).
    std::int64_t stride() const { return static_cast<std::int64_t>(stride_); }

    // One unsigned compare an axis: a negative coordinate wraps to a huge one.
    bool contains(std::int64_t x, std::int64_t y) const {
        return static_cast<std::uint64_t>(x) < width_ && static_cast<std::uint64_t>(y) < height_;
    }

    // The one clip of the viewer: a pixel outside the canvas is ignored, so
    // primitives never check bounds pixel by pixel. (The few fast paths that
    // write through row() instead first check, with contains(), that the
    // whole box their shape lies in is on the canvas.)
    void set(std::int64_t x, std::int64_t y, Color c) {
        if (contains(x, y)) pixels_[index(x, y)] = c;
    }

    // Paints the pixels x0..x1 (both included, either order) of row y,
    // clipped like set(). Fills, curves and wide pens draw through this; it
    // is inline because a small circle makes dozens of spans of a pixel or two.
    void span(std::int64_t x0, std::int64_t x1, std::int64_t y, Color c) {
        if (static_cast<std::uint64_t>(y) >= height_) return;
        if (x0 > x1) std::swap(x0, x1);
        x0 = std::max<std::int64_t>(x0, 0);
        x1 = std::min(x1, static_cast<std::int64_t>(width_) - 1);
        if (x0 > x1) return;
        fillPixels(pixels_.data() + index(x0, y), static_cast<std::size_t>(x1 - x0 + 1), c);
    }

    // span() without the clip, for x0 <= x1 on row y, all on the canvas: a
    // shape that has checked its whole box against the canvas once skips the
    // clip on each of its rows.
    void spanWithin(std::int64_t x0, std::int64_t x1, std::int64_t y, Color c) {
        assert(x0 <= x1 && contains(x0, y) && contains(x1, y));
        fillPixels(pixels_.data() + index(x0, y), static_cast<std::size_t>(x1 - x0 + 1), c);
    }

    // Paints the pixels x0..x1 (x0 <= x1) of a row from row(), as span()
    // paints them but unclipped: for spans already cut to the canvas, where
    // a wide curve's rows then skip the clip's compares.
    static void fillRow(Color* row, std::int64_t x0, std::int64_t x1, Color c) {
        fillPixels(row + x0, static_cast<std::size_t>(x1 - x0 + 1), c);
    }

    // Mixes c over the pixel with coverage 0 (nothing) to 255 (all of c), as mixPixel().
    void blend(std::int64_t x, std::int64_t y, Color c, unsigned coverage);

    // Blends c over `count` pixels of row y from x on, pixel x + i with
    // coverage[i], clipped like set(): glyphs draw through this, a row or a
    // run of ink at a time.
    void blendRow(std::int64_t x, std::int64_t y, const std::uint8_t* coverage, std::int64_t count, Color c) {
        if (static_cast<std::uint64_t>(y) >= height_) return;
        const std::int64_t x0 = std::max<std::int64_t>(x, 0);
        const std::int64_t x1 = std::min(x + count, static_cast<std::int64_t>(width_));
        if (x0 >= x1) return;
        blendCoverage(pixels_.data() + index(x0, y), coverage + (x0 - x), static_cast<std::size_t>(x1 - x0), c);
    }

    // Precondition: contains(x, y).
    Color get(std::int64_t x, std::int64_t y) const { return pixels_[index(x, y)]; }

    // Every pixel of colour `from` takes colour `to`.
    void replace(Color from, Color to);

    // Every pixel takes colour c, written and not read: how a canvas that is
    // one colour all over is painted another (a new canvas's background).
    // The kernel clears each page of a new canvas as it is first written,
    // and clearing fresh pages is most of the time a large canvas takes to
    // paint; painting itself goes at a processor's speed of writing memory.
    // So this, and paintBox, share a large area out among a few threads
    // (inRowBands), and its pages are cleared or written on several
    // processors at once.
    void paintAll(Color c);
    // Columns x0..x1 of rows y0..y1 (x0 <= x1, y0 <= y1, all on the canvas)
    // in colour c: a bar, as span() would paint it row by row.
    void paintBox(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1, Color c);
    static constexpr std::size_t kPaintShareBytes = std::size_t{4} << 20;
    static constexpr std::size_t kMostPainters = 8;

    // Precondition: 0 <= y < height(). Unclipped: see set().
    Color* row(int y) { return pixels_.data() + index(0, y); }
    const Color* row(int y) const { return pixels_.data() + index(0, y); }
    // Every pixel, row after row, without the rows' padding (CanvasPixels).
    CanvasPixels pixels() const;

private:
    // A long span goes through the C library's wmemset (wchar_t is a 32-bit
    // word here, as Color is), which picks the widest stores the processor
    // has at run time: a wide pen's rows are tens of pixels, where those
    // stores beat the SSE loop the compiler writes for a build that must run
    // on any x86-64 (docs/performance.md: Raster, "Earlier findings kept from
    // the code"). Short spans, most of a small curve's or
    // polygon's or bar's, stay inline, where the call would cost more than
    // it saves: from four pixels up to sixteen as two to four stores of four
    // that may overlap, below that as three single stores that may fall on
    // the same pixel, so a span of any short length takes no loop and few
    // branches. n >= 1.
    static void fillPixels(Color* p, std::size_t n, Color c) {
        static_assert(sizeof(wchar_t) == sizeof(Color));
        if (n >= kLongSpan) {
            std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(c), n);
        } else if (n >= 4) {
            const FourPixels four = {c, c, c, c};
            std::memcpy(p, &four, sizeof four);
            std::memcpy(p + n - 4, &four, sizeof four);
            if (n > 8) std::memcpy(p + 4, &four, sizeof four);
            if (n > 12) std::memcpy(p + 8, &four, sizeof four);
        } else {
            p[0] = c;
            p[n / 2] = c;
            p[n - 1] = c;
        }
    }
    static constexpr std::size_t kLongSpan = 17;
    typedef Color FourPixels __attribute__((vector_size(4 * sizeof(Color))));

    std::size_t index(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x);
    }

    // Kept as 64-bit words, not int: a pixel store (an unsigned int) may alias
    // an int, which would make every clip reload the sides after each store.
    std::uint64_t width_;
    std::uint64_t height_;
    std::uint64_t stride_;
    PixelVector pixels_;
};

}  // namespace scn
