// A compressRows run's memory: room for the segments' output, and an encoder for each member, made by the member.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <rowdeflate/rowdeflate.h>

#include "zlib_encoder_p.h"

namespace workteam {
class WorkerTeam;
}  // namespace workteam

namespace rowdeflate {

// What sizes the memory of a run: the rows, the cut, the search, and the
// members asked for.
struct SegmentShape {
    std::size_t stride, pixelBytes, perSegment, historyRows, members;
    int maxChain, goodLength, lazyLength, niceLength;
    bool operator==(const SegmentShape&) const = default;
};

// The slots, two a member, each room for one segment's output, are one
// block the calling thread allocates (touched only as used); if that cannot
// be had for every member asked for, it is tried for half as many, and so on
// down to one. Each member's encoder (its tables and buffer in one block,
// ~0.3 MiB with the default cut, and its output reserved) is made by the
// member itself, on its own thread, the first time it takes part: a member
// whose memory cannot be had stays out and the others do its share, so a
// run goes on with fewer threads whenever one would do. Member 0's, the
// caller's, is made with the slots; without it there is no run.
//
// It is kept on the team for its next run of the same shape (the second
// trial of a small picture), and freed only once the threads are gone:
// unmapping memory while they run costs each of them an interrupt.
class SegmentMemory {
public:
    // Throws std::bad_alloc if even one member's memory cannot be had.
    explicit SegmentMemory(const SegmentShape& shape);

    const SegmentShape& shape() const { return shape_; }
    // The members that may take part: at most shape().members.
    std::size_t members() const { return encoders_.size(); }
    std::size_t slotCount() const { return 2 * members(); }
    std::size_t slotBytes() const { return slotBytes_; }
    unsigned char* slot(std::size_t index) const { return slots_.get() + index * slotBytes_; }

    // Member m's encoder, made on the calling thread the first time it is
    // asked for: nullptr if its memory cannot be had (then it is asked again
    // in a later run). Each member asks for its own only.
    ZlibEncoder* encoderFor(std::size_t member) noexcept;

private:
    struct Encoder {
        std::unique_ptr<unsigned char[]> storage;
        std::unique_ptr<ZlibEncoder> encoder;
    };

    void makeEncoder(Encoder& slot) const;

    SegmentShape shape_;
    std::size_t slotBytes_ = 0;
    std::size_t storageBytes_ = 0;
    std::unique_ptr<unsigned char[]> slots_;
    std::vector<Encoder> encoders_;  // one per member, made by it
};

// The team's kept memory if it has this shape, else new memory kept on it.
SegmentMemory& memoryFor(workteam::WorkerTeam& team, const SegmentShape& shape);

}  // namespace rowdeflate
