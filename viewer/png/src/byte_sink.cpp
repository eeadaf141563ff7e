// The byte sinks: memory, held to a limit, and the temporary file of a save.
#include "byte_sink_p.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <span>

#include "core/atomic_file.h"

namespace scn::pngout {

bool VectorSink::put(const unsigned char* data, std::size_t size) noexcept {
    // Subtracting avoids the overflow that adding `size` could cause, but relies on `out` not
    // starting longer than `limit`.
    if (size > limit - out.size()) {
        overLimit = true;
        failure = errnoFailure(EFBIG);
        return false;
    }
    try {
        out.insert(out.end(), data, data + size);
        return true;
    } catch (const std::bad_alloc&) {
        failure = errnoFailure(ENOMEM);
        return false;
    }
}

bool FileSink::put(const unsigned char* data, std::size_t size) noexcept {
    if (size > kHeld - heldBytes_) {
        // Held bytes go first, to keep the order. With 10000 held, a piece of 7000 flushes them
        // and is then held itself; one of 20000 is written directly.
        if (!flush()) return false;
        if (size >= kHeld) {
            failure = file.write(std::span(data, size));
            return failure.ok();
        }
    }
    std::memcpy(held_.data() + heldBytes_, data, size);
    heldBytes_ += size;
    return true;
}

bool FileSink::flush() noexcept {
    if (heldBytes_ == 0) return true;
    failure = file.write(std::span(held_.data(), heldBytes_));
    // Reset on failure too, so those bytes are not written again.
    heldBytes_ = 0;
    return failure.ok();
}

}  // namespace scn::pngout
