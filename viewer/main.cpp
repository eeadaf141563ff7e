// scnplay: replays a drawing-command file onto a canvas; its saveimg lines write the PNGs.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "fontmemo/font_memo.h"
#include "script/line_reader.h"
#include "script/replay.h"

namespace {

constexpr const char* kUsage =
    "usage: scnplay FILE\n"
    "Replays the drawing commands of FILE (one per line: initgraph, setcolor, line,\n"
    "circle, fill, outtextxy, saveimg, ...) onto a canvas; each saveimg line writes\n"
    "the canvas as a PNG file.\n"
    "  --help     show this help\n"
    "  --version  show the version\n"
    "Exit status: 0 every line replayed, 1 some lines were bad (each reported on\n"
    "standard error), 2 usage error or FILE could not be read.\n";

int usageError(const std::string& what) {
    std::fprintf(stderr, "scnplay: %s\nusage: scnplay FILE (or --help)\n", what.c_str());
    return 2;
}

int printAndExit(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int cannotRead(const char* path, int error) {
    std::fprintf(stderr, "scnplay: %s: %s\n", path, std::strerror(error));
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return usageError(argc < 2 ? "no command file given" : "too many arguments");
    const std::string_view arg = argv[1];
    if (arg == "--help") return printAndExit(kUsage);
    if (arg == "--version") return printAndExit("scnplay " SCNPLAY_VERSION "\n");
    if (arg.starts_with('-')) return usageError("unknown option '" + std::string(arg) + "'");

    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return cannotRead(argv[1], errno);
    struct stat info {};
    if (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(in);
        return cannotRead(argv[1], EISDIR);
    }
    scn::ReplayOptions options;
    options.fontMemo = scn::defaultFontMemoPath();
    scn::LineReader lines(in);
    const scn::ReplayStatus status = scn::replay(lines, argv[1], std::cerr, options);
    std::fclose(in);
    switch (status) {
    case scn::ReplayStatus::Clean: return 0;
    case scn::ReplayStatus::BadLines: return 1;
    case scn::ReplayStatus::ReadFailed: return 2;
    }
    return 2;
}
