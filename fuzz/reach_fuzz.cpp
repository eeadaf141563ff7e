// Fuzz harness: arbitrary bytes replayed on a small canvas, watched; no command may change a pixel outside its reach.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "core/canvas.h"
#include "script/line_reader.h"
#include "script/paint_watch.h"
#include "script/replay.h"

#include "picture_p.h"

namespace {

class DiscardBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// A pixel changed outside the reach a line was given would be left out of
// the record, and every later comparison would name the wrong line for it.
class CheckedRecord final : public scn::PaintWatcher {
public:
    void lineRead(std::int64_t number, std::string_view) override { number_ = number; }
    void canvasMade(std::int64_t number, const scn::Canvas& canvas) override { record_.canvasMade(number, canvas); }
    void painted(std::int64_t number, const scn::Canvas& canvas, const scn::PaintReach& reach) override {
        record_.painted(number, canvas, reach);
        if (record_.strayPixels(canvas) != 0) {
            std::fprintf(stderr, "reach_fuzz: line %lld painted outside its reach\n", static_cast<long long>(number_));
            std::abort();
        }
    }
    void saved(std::int64_t number, const scn::Canvas& canvas, std::string_view name) override {
        record_.saved(number, canvas, name);
    }

private:
    scn::comparing::PaintRecord record_{std::nullopt};
    std::int64_t number_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckedRecord checked;
    scn::ReplayOptions options;
    options.maxSide = 64;
    options.maxPixels = 64 * 64;
    options.watcher = &checked;
    options.textThreads = 1;
    options.save = [](const scn::Canvas&, const std::string&) { return scn::Status{}; };
    options.saveAnimation = [](const scn::Animation&, const std::string&) { return scn::Status{}; };
    DiscardBuffer discard;
    std::ostream diag(&discard);
    scn::LineReader lines(bytes);
    (void)scn::replay(lines, "fuzz.txt", diag, options);
    return 0;
}
