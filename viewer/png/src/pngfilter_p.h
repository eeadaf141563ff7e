// PNG row filters: the five predictors, and the per-row choice libpng makes by default (private to png).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace scn {

// The filter types of PNG's filter method 0, by their type byte.
enum class PngFilter : unsigned char { None, Sub, Up, Average, Paeth };
inline constexpr std::size_t kPngFilterTypes = 5;

// Filters one row: out[i] = row[i] less the prediction from the byte `bpp`
// back (left), the same byte of `prior` (above) and `bpp` back in `prior`.
// `prior` is the row above unfiltered, all zeros for the first row; `bpp` is
// the bytes per pixel, rounded up to 1 for depths under 8. All three spans
// are as long as `row`.
void filterRow(PngFilter type, std::span<const unsigned char> row, std::span<const unsigned char> prior,
               std::size_t bpp, std::span<unsigned char> out);

// Filters each row of a picture with the type whose output, read as signed
// bytes, has the least sum of magnitudes (ties to the lower type): libpng's
// default guess at which compresses best, cheap, right for photos and
// gradients, often wrong for flat drawings. Keeps the previous row.
class AdaptiveRowFilter {
public:
    AdaptiveRowFilter(std::size_t rowBytes, std::size_t bpp);

    // The next row's filtered bytes, its type byte first (rowBytes + 1 in
    // all); valid until the next call.
    std::span<const unsigned char> filter(std::span<const unsigned char> row);

    // Takes `row` (rowBytes, unfiltered) as the row above the next one, as
    // when a picture's rows are filtered in bands: the band's first row is
    // filtered against the last row of the band before.
    void setPrior(std::span<const unsigned char> row);

private:
    std::size_t rowBytes_;
    std::size_t bpp_;
    std::vector<unsigned char> prior_;
    std::vector<unsigned char> candidates_;  // one filtered row per type, type byte first
};

}  // namespace scn
