// PNG row filters: predictors, and the least-sum-of-magnitudes choice per row.
#include "pngfilter_p.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace scn {
namespace {

unsigned paethPredictor(unsigned left, unsigned above, unsigned upperLeft) {
    const int estimate = static_cast<int>(left + above) - static_cast<int>(upperLeft);
    const int toLeft = std::abs(estimate - static_cast<int>(left));
    const int toAbove = std::abs(estimate - static_cast<int>(above));
    const int toUpperLeft = std::abs(estimate - static_cast<int>(upperLeft));
    if (toLeft <= toAbove && toLeft <= toUpperLeft) return left;
    return toAbove <= toUpperLeft ? above : upperLeft;
}

// Each loop is separate so that the simple ones vectorise.
void filterInto(PngFilter type, const unsigned char* row, const unsigned char* prior, std::size_t n, std::size_t bpp,
                unsigned char* out) {
    const std::size_t lead = bpp < n ? bpp : n;  // the first pixel has nothing to its left
    switch (type) {
    case PngFilter::None: std::memcpy(out, row, n); return;
    case PngFilter::Sub:
        for (std::size_t i = 0; i < lead; ++i) out[i] = row[i];
        for (std::size_t i = lead; i < n; ++i) out[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
        return;
    case PngFilter::Up:
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(row[i] - prior[i]);
        return;
    case PngFilter::Average:
        for (std::size_t i = 0; i < lead; ++i) out[i] = static_cast<unsigned char>(row[i] - prior[i] / 2);
        for (std::size_t i = lead; i < n; ++i) {
            out[i] = static_cast<unsigned char>(row[i] - (unsigned{row[i - bpp]} + prior[i]) / 2);
        }
        return;
    case PngFilter::Paeth:
        for (std::size_t i = 0; i < lead; ++i) out[i] = static_cast<unsigned char>(row[i] - prior[i]);
        for (std::size_t i = lead; i < n; ++i) {
            out[i] = static_cast<unsigned char>(row[i] - paethPredictor(row[i - bpp], prior[i], prior[i - bpp]));
        }
        return;
    }
}

std::uint64_t sumOfMagnitudes(const unsigned char* bytes, std::size_t n) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
    return sum;
}

}  // namespace

void filterRow(PngFilter type, std::span<const unsigned char> row, std::span<const unsigned char> prior,
               std::size_t bpp, std::span<unsigned char> out) {
    filterInto(type, row.data(), prior.data(), row.size(), bpp, out.data());
}

AdaptiveRowFilter::AdaptiveRowFilter(std::size_t rowBytes, std::size_t bpp)
    : rowBytes_(rowBytes), bpp_(bpp), prior_(rowBytes, 0), candidates_(kPngFilterTypes * (rowBytes + 1)) {}

std::span<const unsigned char> AdaptiveRowFilter::filter(std::span<const unsigned char> row) {
    const std::size_t stride = rowBytes_ + 1;
    std::size_t best = 0;
    std::uint64_t bestCost = UINT64_MAX;
    for (std::size_t type = 0; type < kPngFilterTypes; ++type) {
        unsigned char* out = candidates_.data() + type * stride;
        out[0] = static_cast<unsigned char>(type);
        filterInto(static_cast<PngFilter>(type), row.data(), prior_.data(), rowBytes_, bpp_, out + 1);
        const std::uint64_t cost = sumOfMagnitudes(out + 1, rowBytes_);
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    std::memcpy(prior_.data(), row.data(), rowBytes_);
    return {candidates_.data() + best * stride, stride};
}

void AdaptiveRowFilter::setPrior(std::span<const unsigned char> row) {
    std::memcpy(prior_.data(), row.data(), rowBytes_);
}

}  // namespace scn
