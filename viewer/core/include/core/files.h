// Files: whole writes and small reads that retry what a signal interrupts, and an owned FILE*.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "core/status.h"

namespace scn {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// A stream closed when it goes out of scope; close it by hand to see the result.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Writes all of `bytes` to `fd`, again where a signal cut a write short.
Status writeAll(int fd, std::span<const unsigned char> bytes);

// Reads the whole of `path` into `text` if it is a regular file of at most
// `maxBytes`; false otherwise (missing, another kind of file, too large,
// unreadable). The open does not block, so a FIFO is refused at once.
bool readSmallFile(const std::string& path, std::size_t maxBytes, std::string& text);
// The same for the open file `fd`, which `info` (its fstat) describes.
bool readSmallFile(int fd, const struct stat& info, std::size_t maxBytes, std::string& text);

// The folder part of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// 0 when the process can open one more file; else why not (EMFILE, ENFILE).
// Libraries that open files of their own do not always say so when that
// fails: iconv_open reports EINVAL, fontconfig lists no fonts.
int descriptorShortage();

}  // namespace scn
