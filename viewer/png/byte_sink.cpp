// The byte sinks: memory, held to a limit, and the temporary file of a save.
#include "png/byte_sink_p.h"

#include <cerrno>
#include <new>
#include <span>

#include "core/atomic_file.h"

namespace scn::pngout {

bool VectorSink::put(const unsigned char* data, std::size_t size) noexcept {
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
    failure = file.write(std::span(data, size));
    return failure.ok();
}

}  // namespace scn::pngout
