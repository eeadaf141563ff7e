// Rows compressed as one zlib stream, in segments on a team: the cut, the members' memory, the run.
#include <rowdeflate/rowdeflate.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include <workteam/worker_team.h>

#include "segment_memory_p.h"
#include "zlib_encoder_p.h"

namespace rowdeflate {

std::size_t rowsPerSegment(const RowStream& stream) {
    const std::size_t stride = std::max<std::size_t>(stream.stride, 1);
    const std::size_t rows = std::max<std::size_t>(stream.rows, 1);
    // The fewest segments that keep each within the target (a row at least),
    // then their rows shared out evenly: no short segment left at the end.
    const std::size_t fit = std::max<std::size_t>(1, std::max<std::size_t>(stream.segmentBytes, 1) / stride);
    const std::size_t segments = rows / fit + (rows % fit != 0);
    return rows / segments + (rows % segments != 0);
}

std::size_t segmentCount(const RowStream& stream) {
    const std::size_t per = rowsPerSegment(stream);
    return std::max<std::size_t>(1, stream.rows / per + (stream.rows % per != 0));
}

namespace {
// One segment between the member that compressed it and the writer: its
// compressed bytes are in the slot's part of a shared block.
struct Slot {
    std::size_t size = 0;
    std::uint32_t adler = 1;
    std::uint64_t length = 0;
    bool done = false;
};

// The shared state of one compressRows call. Segment k lives in slot
// k % slots_.size() from being taken until it is written; a segment may be
// taken only while its slot is free, which is what bounds the memory. There
// are two slots a member, so that the others need not wait while the writer
// is busy compressing a segment of its own.
class SegmentRun {
public:
    SegmentRun(const RowStream& stream, const RowSource& source, SegmentMemory& memory)
        : stream_(stream),
          perSegment_(memory.shape().perSegment),
          segments_(segmentCount(stream)),
          historyRows_(memory.shape().historyRows),
          source_(source),
          memory_(memory),
          slots_(memory.slotCount()),
          lastDone_(memory.members(), kNone) {}

    std::size_t members() const { return memory_.members(); }

    // Member 0's part: writes the segments out in order as they are done,
    // and compresses one itself whenever none is ready to write.
    bool write(const CompressedSink& sink) {
        // CMF 0x78: deflate with a 32 KiB window; FLG 0x9C: no dictionary, the
        // default level, and the check bits that make the pair a multiple of 31.
        static constexpr unsigned char kHeader[] = {0x78, 0x9C};
        if (!sink(kHeader)) {
            stopWith(nullptr);
            return false;
        }
        std::uint32_t adler = 1;
        std::unique_lock lock(mutex_);
        while (!stopped_ && written_ < segments_) {
            const std::size_t index = written_ % slots_.size();
            Slot& slot = slots_[index];
            if (slot.done) {
                // A segment compressed ahead of those before it was given
                // a budget of what had been sent then: the whole stream's is
                // checked here.
                if (sent_.load(std::memory_order_relaxed) + slot.size > stream_.outputBudget) {
                    stopped_ = true;
                    changed_.notify();
                    break;
                }
                adler = adler32Combine(adler, slot.adler, slot.length);
                const std::span<const unsigned char> bytes(memory_.slot(index), slot.size);
                lock.unlock();
                const bool ok = sink(bytes);
                sent_.fetch_add(slot.size, std::memory_order_relaxed);
                lock.lock();
                // Only now may the slot be taken again.
                slot.done = false;
                ++written_;
                changed_.notify();
                if (!ok) stopped_ = true;
                continue;
            }
            if (!takeAndCompress(lock, 0)) changed_.waitPast(lock, changed_.version());
        }
        if (stopped_) return false;
        lock.unlock();
        const unsigned char trailer[] = {static_cast<unsigned char>(adler >> 24),
                                         static_cast<unsigned char>(adler >> 16),
                                         static_cast<unsigned char>(adler >> 8), static_cast<unsigned char>(adler)};
        return sink(trailer);
    }

    // Every other member's part: compresses segments while any are left,
    // if its encoder can be had.
    void compress(std::size_t member) {
        {
            const std::lock_guard lock(mutex_);
            if (stopped_ || claimed_ >= segments_) return;  // nothing left: no memory needed
        }
        if (memory_.encoderFor(member) == nullptr) return;  // the others do without it
        std::unique_lock lock(mutex_);
        while (!stopped_ && claimed_ < segments_) {
            if (!takeAndCompress(lock, member)) changed_.waitPast(lock, changed_.version());
        }
    }

    // Ends the run early: every member stops at its next look. Keeps the
    // first exception for the caller.
    void stopWith(std::exception_ptr error) {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        if (error && !error_) error_ = error;
        changed_.notify();
    }

    std::exception_ptr error() const { return error_; }

private:
    // Takes the next segment if its slot is free, and compresses it with
    // the lock released. False if there was none to take.
    bool takeAndCompress(std::unique_lock<std::mutex>& lock, std::size_t member) {
        ZlibEncoder& encoder = *memory_.encoderFor(member);  // made already
        if (claimed_ >= segments_ || claimed_ >= written_ + slots_.size()) return false;
        const std::size_t k = claimed_++;
        const std::size_t index = k % slots_.size();
        lock.unlock();
        std::uint64_t length = 0;
        if (!compressSegment(k, encoder, lastDone_[member], length)) {  // past the budget: of no use
            stopWith(nullptr);
            lock.lock();
            return true;
        }
        // The slot is this member's until it is marked done.
        const std::vector<unsigned char>& out = encoder.output();
        if (out.size() > memory_.slotBytes()) throw std::logic_error("segment output past its bound");
        if (!out.empty()) std::memcpy(memory_.slot(index), out.data(), out.size());
        lock.lock();
        Slot& slot = slots_[index];
        slot.size = out.size();
        slot.adler = encoder.adler32();
        slot.length = length;
        slot.done = true;
        changed_.notify();
        return true;
    }

    // Prepares segment k, the rows before it that hold its window too, in
    // the encoder's buffer and compresses it there, its length into
    // `length`. False once its output, with what was sent before it, passes
    // the stream's budget. If the encoder's last segment was k - 1, the
    // window's rows are the end of it, still in the encoder's buffer: only
    // the segment's own are made.
    bool compressSegment(std::size_t k, ZlibEncoder& encoder, std::size_t& lastDone, std::uint64_t& length) const {
        const std::size_t stride = stream_.stride;
        const std::size_t first = k * perSegment_;
        const std::size_t count = std::min(perSegment_, stream_.rows - first);
        const std::size_t before = std::min(first, historyRows_);
        const std::size_t kept = k > 0 && lastDone == k - 1 && before <= perSegment_ ? before : 0;
        lastDone = kNone;  // until this one is done: the buffer is being changed
        unsigned char* space = encoder.segmentSpace((before + count) * stride, kept * stride).data();
        source_(first - before + kept, before - kept + count, space + kept * stride);
        const std::size_t sent = sent_.load(std::memory_order_relaxed);
        const std::size_t budget = stream_.outputBudget > sent ? stream_.outputBudget - sent : 0;
        if (!encoder.compressSegment(before * stride, k + 1 == segments_, budget)) return false;
        lastDone = k;
        length = std::uint64_t{count} * stride;
        return true;
    }

    static constexpr std::size_t kNone = SIZE_MAX;

    const RowStream& stream_;
    const std::size_t perSegment_;
    const std::size_t segments_;
    const std::size_t historyRows_;  // rows before a segment that hold its window
    const RowSource& source_;
    SegmentMemory& memory_;
    std::mutex mutex_;
    workteam::ChangeSignal changed_;  // a segment done or written, or the run stopped
    std::vector<Slot> slots_;
    std::vector<std::size_t> lastDone_;  // per member, the segment its encoder holds, or kNone
    std::size_t claimed_ = 0;
    std::size_t written_ = 0;
    // Bytes of the stream's that are the sink's: the header and (to come,
    // but sure) the checksum, then each segment's as it is written.
    std::atomic<std::size_t> sent_{6};
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace

bool compressRows(const RowStream& stream, workteam::WorkerTeam& team, const RowSource& source,
                  const CompressedSink& sink) {
    RowStream checked = stream;
    checked.stride = std::max<std::size_t>(stream.stride, 1);
    const std::size_t historyRows = (ZlibEncoder::kWindow + checked.stride - 1) / checked.stride;
    const SegmentShape shape{checked.stride,
                             checked.pixelBytes,
                             rowsPerSegment(checked),
                             std::min(historyRows, checked.rows),
                             std::min(team.size(), segmentCount(checked)),
                             checked.effort.maxChain,
                             checked.effort.goodLength,
                             checked.effort.lazyLength,
                             checked.effort.niceLength};
    SegmentRun run(checked, source, memoryFor(team, shape));
    bool ok = false;
    team.run([&](std::size_t member) {
        if (member >= run.members()) return;  // more members than segments
        try {
            if (member == 0) {
                ok = run.write(sink);
            } else {
                run.compress(member);
            }
        } catch (...) {
            run.stopWith(std::current_exception());
        }
    });
    if (run.error()) std::rethrow_exception(run.error());
    return ok;
}

}  // namespace rowdeflate
