// The recorder's stream in the classic layer: every byte to the command file, every whole line to the live replay.
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "graph_p.h"

namespace hc27dem::classic {
namespace {

struct Tee {
    std::FILE* file;
    scn::Session* session;
    std::string partial;  // the start of a line not ended yet
    int error = 0;        // the errno of the file's first failed write
};

// The stream is line-buffered, so each recorder call arrives as its whole
// line; a line longer than the stream's buffer arrives in parts. Once a
// write to the file failed, every later one fails with the same errno, so
// that the recorder reports the first cause.
ssize_t writeBoth(void* cookie, const char* bytes, std::size_t size) {
    Tee& tee = *static_cast<Tee*>(cookie);
    if (tee.error == 0 && (std::fwrite(bytes, 1, size, tee.file) != size || std::ferror(tee.file)))
        tee.error = errno != 0 ? errno : EIO;
    if (tee.error != 0) {
        errno = tee.error;
        return -1;
    }
    std::string_view rest(bytes, size);
    for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        if (tee.partial.empty()) {
            tee.session->feed(rest.substr(0, end));
        } else {
            tee.partial.append(rest.substr(0, end));
            tee.session->feed(tee.partial);
            tee.partial.clear();
        }
    }
    tee.partial.append(rest);
    return static_cast<ssize_t>(size);
}

int closeBoth(void* cookie) {
    Tee* tee = static_cast<Tee*>(cookie);
    const int closed = std::fclose(tee->file);
    const int error = errno;
    delete tee;
    errno = error;
    return closed;
}

}  // namespace

std::FILE* openCommandStream(std::FILE* file, scn::Session& session) {
    Tee* tee = new Tee{file, &session, {}};
    const cookie_io_functions_t functions{nullptr, writeBoth, nullptr, closeBoth};
    std::FILE* stream = fopencookie(tee, "w", functions);
    if (stream == nullptr) {
        delete tee;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IOLBF, BUFSIZ);
    return stream;
}

}  // namespace hc27dem::classic
