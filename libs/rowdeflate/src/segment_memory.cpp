// The members' memory: the slots in one block, with fewer members if need be, and each encoder made by its member.
#include "segment_memory_p.h"

#include <algorithm>
#include <any>
#include <new>

#include <workteam/worker_team.h>

namespace rowdeflate {
namespace {

std::size_t roundUp(std::size_t bytes) { return (bytes + 15) / 16 * 16; }

}  // namespace

SegmentMemory::SegmentMemory(const SegmentShape& shape) : shape_(shape) {
    // Both factors are small: a window's rows and a segment's.
    const std::size_t segment = shape.perSegment * shape.stride;
    storageBytes_ = roundUp(ZlibEncoder::storageFor((shape.historyRows + shape.perSegment) * shape.stride));
    slotBytes_ = roundUp(ZlibEncoder::segmentOutputBound(segment));
    for (std::size_t members = std::max<std::size_t>(shape.members, 1);; members /= 2) {
        try {
            slots_ = std::make_unique_for_overwrite<unsigned char[]>(2 * members * slotBytes_);
            encoders_.resize(members);
            break;
        } catch (const std::bad_alloc&) {
            if (members == 1) throw;
        }
    }
    makeEncoder(encoders_[0]);
}

void SegmentMemory::makeEncoder(Encoder& slot) const {
    const DeflateEffort effort{shape_.maxChain, shape_.goodLength, shape_.lazyLength, shape_.niceLength};
    auto storage = std::make_unique_for_overwrite<unsigned char[]>(storageBytes_);
    auto encoder = std::make_unique<ZlibEncoder>(shape_.stride, shape_.pixelBytes, effort,
                                                 std::span<unsigned char>(storage.get(), storageBytes_));
    encoder->reserveOutputFor(shape_.perSegment * shape_.stride);
    slot = {std::move(storage), std::move(encoder)};
}

ZlibEncoder* SegmentMemory::encoderFor(std::size_t member) noexcept {
    Encoder& mine = encoders_[member];
    if (!mine.encoder) {
        try {
            makeEncoder(mine);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return mine.encoder.get();
}

SegmentMemory& memoryFor(workteam::WorkerTeam& team, const SegmentShape& shape) {
    auto* kept = std::any_cast<std::shared_ptr<SegmentMemory>>(&team.kept());
    if (kept && *kept && (*kept)->shape() == shape) return **kept;
    auto memory = std::make_shared<SegmentMemory>(shape);
    team.kept() = memory;  // the old one, if any, goes now: a different shape
    return *memory;
}

}  // namespace rowdeflate
