// PNG output of a canvas: indexed colour when it fits in 256 colours, RGB otherwise, in memory or saved whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/canvas.h"
#include "core/output_folder.h"
#include "core/status.h"

namespace scn {

// What the file is: a plain non-interlaced PNG holding IHDR, PLTE (indexed
// only), IDAT and IEND, nothing else (no gamma, colour-space or time chunks).
// A canvas of at most 256 colours becomes indexed colour at the smallest bit
// depth that holds them (1, 2, 4 or 8); any other canvas becomes 8-bit RGB.
// The palette is in order of first appearance, reading rows top to bottom.
//
// How it is compressed: the rows go through this viewer's own deflate
// (<rowdeflate/rowdeflate.h>), cut by their size alone into segments of
// about 64 KiB (192 KiB for RGB; up to 512 KiB on large canvases, so that
// there are no more than ~256 of them) that are packed and compressed on the
// encode's threads, so the bytes depend only on the canvas, never on the
// threads; they go out in order in IDAT chunks of 256 KiB, written with
// libpng's png_write_chunk after the header libpng writes. The palette is
// gathered on the same threads, in bands of rows merged in order. Rows are
// unfiltered: this viewer draws flat shapes, where a row is mostly a copy
// of the one above. A canvas of up to kPngTrialPixels (256 Ki pixels, 512 x
// 512) is also encoded with libpng's usual per-row filter choice, which
// wins on gradients, and the smaller result kept; a larger one is streamed
// into the file as its segments are done. The search is about as thorough
// as zlib level 9's, for indexed and RGB alike. Not optimal, candidly:
// greedy matching with one-step lazy evaluation, no zopfli-style search, no
// palette reordering.
//
// Threads: as many as the work is estimated to need (a sample of rows says
// how much of the canvas is noise-like: two for the heart, six for a busy
// picture of the same size), the caller's among them, but no more than the
// process has cores to run on (its affinity) and kPngMaxWorkers. Each
// encode or save makes its threads and ends them; a thread that cannot be
// made, or cannot have its memory, is done without, and the file is the
// same. Threads that wait sleep.
//
// Memory, candidly: the canvas, and per thread an encoder's 176 KiB of
// tables, a segment with the 32 KiB before it, and room for three segments'
// output (its own and two waiting to be written): ~0.45 MiB for indexed
// rows, ~1 MiB for RGB, ~2.3 MiB at most with 512 KiB segments, however
// large the canvas (a row longer than a segment makes a segment of its
// own), so at most ~18 MiB with 8 threads, touched only as used; plus the
// palette pass's 32 bytes a row, and up to 256 KiB of IDAT held back before
// it is written. A canvas that is tried both ways is also held encoded in
// memory twice, the best so far and the trial, before it is written.
inline constexpr std::int64_t kPngTrialPixels = std::int64_t{1} << 18;
inline constexpr std::size_t kPngMaxWorkers = 8;

// The canvas encoded in memory. `workers`: the threads to use, the caller's
// included, at most kPngMaxWorkers; 0 for the rule above. The bytes are the
// same whatever it is. Fails with "cannot encode PNG: REASON".
Result<std::vector<unsigned char>> encodePng(const Canvas& canvas, std::size_t workers = 0);

// Writes the canvas to `name`, resolved in `folder` (core/output_folder.h)
// with the folders it lacks made beneath it, through a temporary file in the
// same folder (core/atomic_file.h, whose create() for a folder and a name is
// the one way every kind of picture is begun), so the path holds either its
// old content or the whole new picture, and no temporary file is left
// behind either way. The file is synced before it takes the name. A new
// file gets mode 0666 less the umask (0644 under umask 022): the kernel takes
// the umask off as for any new file, so it is never read or set, and other
// threads may create files meanwhile. A file it replaces passes on its mode
// bits and access ACL, and its owner and group where the process may set
// them. Safe to call from several threads at once.
//
// Fails with the bare reason ("No space left on device",
// kOutsideOutputFolder, kNotARegularFile, "cannot make folder 'a': ..."):
// the caller names the path in its own way. Nothing is encoded when the name
// is refused.
//
// Limits, candidly: those of AtomicFile (the folder is not synced after the
// rename; a symbolic link at the name is replaced, not followed, when it
// leads to a regular file); and a folder with a default ACL gives a new file
// the ACL's mode, as it would any new file.
Status savePng(const Canvas& canvas, const OutputFolder& folder, const std::string& name);

// The same for a path resolved as open() resolves it from the working
// folder (absolute names and `..` allowed): for paths the caller trusts.
Status savePng(const Canvas& canvas, const std::string& path);

}  // namespace scn
