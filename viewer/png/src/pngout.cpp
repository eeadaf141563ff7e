// The two ways out: a canvas encoded in memory, or saved to a file that is replaced whole.
#include "png/pngout.h"

#include <algorithm>
#include <utility>

#include <workteam/worker_team.h>

#include "core/atomic_file.h"

#include "byte_sink_p.h"
#include "image_rows_p.h"
#include "libpng_writer_p.h"
#include "palette_p.h"

namespace scn {

// Threads for one encode: one per kWorkPerThread of the work, but no more
// than the process has cores to run on and kPngMaxWorkers. A thread is dear
// to make and to start (its first memory faulted in), and gives back only
// what it takes of the rest: so the heart, in long runs, gets two, and a
// noise-like picture of the same size six (docs/performance.md: Thread team,
// "Waits that sleep, and as many threads as the work needs").
std::size_t pngout::workersForWork(std::int64_t work) {
    const std::int64_t threads = std::max<std::int64_t>(1, (work + kWorkPerThread - 1) / kWorkPerThread);
    const auto wanted = static_cast<std::size_t>(threads);
    return std::min({workteam::WorkerTeam::usableCores(), wanted, kPngMaxWorkers});
}

namespace {

using pngout::PreparedImage;

// `asked` if not 0, else as many as the canvas's encodingWork() calls for.
std::size_t workersFor(const Canvas& canvas, std::size_t asked) {
    if (asked != 0) return std::min(asked, kPngMaxWorkers);
    return pngout::workersForWork(pngout::encodingWork(canvas));
}

// A small canvas is encoded in memory, each trial in turn, and the smallest
// result written; a large one streams through libpng into the file as its
// segments are done, so memory stays at the canvas and a bounded amount
// (pngout.h).
Status writeImage(AtomicFile& file, const PreparedImage& image) {
    pngout::FileSink sink(file);
    if (image.streams()) {
        if (Status encoded = pngout::encodeStreaming(image, sink); !encoded.ok()) return encoded;
        return sink.flush() ? Status{} : sink.failure;
    }
    const Result<std::vector<unsigned char>> bytes = pngout::encodeSmallest(image);
    if (!bytes.ok()) return bytes.status();
    if (!sink.put(bytes->data(), bytes->size()) || !sink.flush()) return sink.failure;
    return {};
}

}  // namespace

Result<std::vector<unsigned char>> encodePng(const Canvas& canvas, std::size_t workers) {
    workteam::WorkerTeam team(workersFor(canvas, workers));
    const PreparedImage image(canvas, team);
    Result<std::vector<unsigned char>> encoded = pngout::encodeSmallest(image);
    if (!encoded.ok()) return Status::failure("cannot encode PNG: " + encoded.status().message());
    return encoded;
}

Status pngout::saveThrough(const OutputFolder& folder, const std::string& name, std::size_t workers,
                           const std::function<Status(AtomicFile&, workteam::WorkerTeam&)>& write) {
    AtomicFile file;
    if (Status made = file.create(folder, name, ".scnplay-", 0666); !made.ok()) return made;
    workteam::WorkerTeam team(workers);
    const Status written = write(file, team);
    team.dismiss();  // the threads end while the file is synced
    if (!written.ok()) return written;
    return file.commit(Durability::Synced);
}

Status savePng(const Canvas& canvas, const OutputFolder& folder, const std::string& name) {
    return pngout::saveThrough(folder, name, workersFor(canvas, 0),
                               [&canvas](AtomicFile& file, workteam::WorkerTeam& team) {
                                   const PreparedImage image(canvas, team);
                                   return writeImage(file, image);
                               });
}

Status savePng(const Canvas& canvas, const std::string& path) {
    return savePng(canvas, OutputFolder(Confinement::Anywhere), path);
}

}  // namespace scn
