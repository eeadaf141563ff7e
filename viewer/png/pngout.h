// PNG output of a canvas: indexed colour when it fits in 256 colours, RGB otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/canvas.h"

namespace scn {

// What the file is: a plain non-interlaced PNG holding IHDR, PLTE (indexed
// only), IDAT and IEND, nothing else (no gamma, colour-space or time chunks).
// A canvas of at most 256 colours becomes indexed colour at the smallest bit
// depth that holds them (1, 2, 4 or 8); any other canvas becomes 8-bit RGB.
// The palette is in order of first appearance, reading rows top to bottom.
//
// How it is compressed: the rows go through this viewer's own deflate
// (deflate.h), cut by their size alone into segments of about 64 KiB (192
// KiB for RGB; up to 512 KiB on large canvases, so that there are no more
// than ~256 of them) that are packed and compressed on up to kPngMaxWorkers
// threads, fewer for small canvases, one per core at most (the caller's
// among them), so the bytes depend only on the canvas, never on the
// threads; they go out in order in IDAT chunks of 256 KiB, written with
// libpng's png_write_chunk after the header libpng writes. The palette is
// gathered on the same threads, in bands of rows merged in order. Rows are
// unfiltered: this viewer draws flat shapes, where a row is mostly a copy
// of the one above. A canvas of up to kPngTrialPixels (256 Ki pixels, 512 x
// 512) is also encoded with libpng's usual per-row filter choice, which
// wins on gradients, and the smaller result kept; a larger one is streamed
// into the file as its segments are done. The search is about as thorough
// as zlib level 9's, for indexed and RGB alike.
//
// Memory, candidly: the canvas, and per thread an encoder's 176 KiB of
// tables, a segment with the 32 KiB before it, and room for three segments'
// output (its own and two waiting to be written): ~0.45 MiB for indexed
// rows, ~1 MiB for RGB, ~2.3 MiB at most with 512 KiB segments, however
// large the canvas (a row longer than a segment makes a segment of its
// own), so at most ~18 MiB with 8 threads, touched only as used (a
// drawing's output is a few KiB: saving a 16384 x 16384 drawing peaked 4
// MiB above the one-pass save, the 1 GiB canvas included); plus the palette
// pass's 32 bytes a row, and up to 256 KiB of IDAT held back before it is
// written. Each save makes its threads and ends them; one that cannot be
// made is done without, and the file is the same.
//
// Measured where this was written (Release, a 15-core virtual machine, 8
// threads, inside the running viewer, so threads and memory start cold;
// medians, which swing by half with the host's load): the 1024 x 768 heart,
// 204 colours at 8 bits, palette and encoding in ~2.2 ms (one pass on one
// thread: ~5.6 ms) to 6236 bytes (optipng -o7 finds nothing smaller), the
// whole save with its fsync and rename in ~4 ms (was ~7); 100,000 random
// short lines and circles in 16 colours (4 bits, noise-like) in ~5.7 ms
// (was ~15) to 379.7 KB (one pass: 379.0 KB, optipng -o7: 377.1 KB); the
// heart with 257 colours, so RGB, in ~2 ms to 10.5 KB; 10,000 random lines
// in as many colours in ~15 ms (was ~70) to 288 KB (zlib level 9: 275 KB
// in 0.7 s). What the threads do not speed up there: ~0.5 ms until all of
// them run, the fsync and rename (1.5 to 2 ms), memory touched first.
// Not optimal: greedy matching with one-step lazy evaluation, no
// zopfli-style search, no palette reordering.
inline constexpr std::int64_t kPngTrialPixels = std::int64_t{1} << 18;
inline constexpr std::size_t kPngMaxWorkers = 8;

// Encodes the canvas in memory. Returns an empty string, or the reason it
// failed (then `out` is empty). `workers`: the threads to use, the caller's
// included, at most kPngMaxWorkers; 0 for as many as suit the machine and
// the canvas. The bytes are the same whatever it is.
std::string encodePng(const Canvas& canvas, std::vector<unsigned char>& out, std::size_t workers = 0);

// Writes the canvas to `path` through a temporary file in the same folder and
// a rename, so the path holds either its old content or the whole new picture,
// and no temporary file is left behind either way. The new file gets mode
// 0666 less the umask (0644 under umask 022), whatever the old one had.
// Returns an empty string, or "cannot save 'PATH': REASON".
//
// The temporary file is made here, under a random name (another is tried if
// the name is taken, 64 times at most), with mode 0666, so the kernel takes
// the umask off as for any new file: the umask is never read or set, and
// other threads may create files meanwhile. Safe to call from several
// threads at once.
//
// Limits, candidly: the folder itself is not synced after the rename, so a
// power cut right after it may bring back the old file (never a torn one); a
// symbolic link at `path` is replaced, not followed; a folder with a default
// ACL gives the file the ACL's mode, not 0666 less the umask, as it would
// any new file.
std::string savePng(const Canvas& canvas, const std::string& path);

// The same save, returning only the reason ("No such file or directory"), for
// callers that name the path in their own way.
std::string savePngReason(const Canvas& canvas, const std::string& path);

}  // namespace scn
