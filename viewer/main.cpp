// scnplay: replays a drawing-command file onto a canvas; its saveimg lines write the PNGs.
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/files.h"
#include "core/output_folder.h"
#include "fontmemo/font_memo.h"
#include "script/line_reader.h"
#include "script/replay.h"

namespace {

constexpr const char* kUsage =
    "usage: scnplay [OPTION]... FILE\n"
    "Replays the drawing commands of FILE (one per line: initgraph, setcolor, line,\n"
    "circle, fill, outtextxy, saveimg, ...) onto a canvas; each saveimg line writes\n"
    "the canvas as a PNG file in the output folder, or in a folder beneath it.\n"
    "  -                  read the commands from standard input (named <stdin>)\n"
    "  --output-dir DIR   the output folder: DIR instead of the working folder\n"
    "  --allow-any-path   let saveimg names be absolute or lead outside the output\n"
    "                     folder, for files you trust\n"
    "  --animation NAME   at the end, write the frames that the file's delay lines\n"
    "                     took as an animated PNG, as a last line saveanim NAME would\n"
    "  --                 end of options: FILE comes next, even if it starts with -\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "saveimg makes the folders a name lacks, and never replaces what is not a\n"
    "regular file (a device, a FIFO, a folder, or a link to one).\n"
    "Exit status: 0 every line replayed, 1 some lines were bad (each reported on\n"
    "standard error), 2 usage error or FILE could not be read.\n";

constexpr const char* kUsageLine = "usage: scnplay [OPTION]... FILE (FILE - reads standard input; see --help)";

constexpr std::string_view kOutputDirOption = "--output-dir";
constexpr std::string_view kAnimationOption = "--animation";

enum class Action { Replay, Help, Version };

// What the command line asks for; `error` says what is wrong with it, if anything.
struct CommandLine {
    Action action = Action::Replay;
    std::string file;  // "-": standard input
    std::optional<std::string> outputDir;
    std::optional<std::string> animation;
    bool anyPath = false;
    std::string error;
};

// Options come before the file; after "--", or once the file is named,
// nothing more is an option.
CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool haveFile = false;
    bool optionsEnded = false;
    const auto fail = [&line](std::string what) {
        line.error = std::move(what);
        return line;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (haveFile && looksLikeOption) {
            return fail("'" + std::string(arg) + "' comes after the command file; options go before it");
        }
        if (haveFile) return fail("too many arguments: give one command file, not '" + line.file + "' and more");
        if (!looksLikeOption) {
            line.file = arg;
            haveFile = true;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "--version") {
            if (argc != 2) return fail("'" + std::string(arg) + "' takes no other arguments");
            line.action = arg == "--help" ? Action::Help : Action::Version;
            return line;
        } else if (arg == "--allow-any-path") {
            line.anyPath = true;
        } else if (arg == kOutputDirOption || arg.starts_with("--output-dir=")) {
            if (line.outputDir) return fail("--output-dir is given twice");
            if (arg == kOutputDirOption && i + 1 == argc) return fail("--output-dir needs a folder: --output-dir DIR");
            line.outputDir = arg == kOutputDirOption ? argv[++i] : arg.substr(kOutputDirOption.size() + 1);
        } else if (arg == kAnimationOption || arg.starts_with("--animation=")) {
            if (line.animation) return fail("--animation is given twice");
            if (arg == kAnimationOption && i + 1 == argc)
                return fail("--animation needs a file name: --animation NAME");
            line.animation = arg == kAnimationOption ? argv[++i] : arg.substr(kAnimationOption.size() + 1);
            if (line.animation->empty()) return fail("--animation needs a file name, got an empty one");
        } else {
            return fail("unknown option '" + std::string(arg) + "'; name a file starting with '-' after --");
        }
    }
    if (!haveFile) return fail("no command file given");
    return line;
}

int usageError(const std::string& what) {
    std::fprintf(stderr, "scnplay: %s\n%s\n", what.c_str(), kUsageLine);
    return 2;
}

int printAndExit(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

int cannotRead(const char* name, int error) {
    std::fprintf(stderr, "scnplay: %s: %s\n", name, std::strerror(error));
    return 2;
}

// The working folder, or the folder --output-dir names, opened now.
scn::Result<std::shared_ptr<const scn::OutputFolder>> outputFolderFor(const CommandLine& line) {
    const auto confinement = line.anyPath ? scn::Confinement::Anywhere : scn::Confinement::Beneath;
    if (!line.outputDir) return std::make_shared<const scn::OutputFolder>(confinement);
    scn::Result<scn::OutputFolder> folder = scn::OutputFolder::open(*line.outputDir, confinement);
    if (!folder.ok()) return std::move(folder).status();
    return std::make_shared<const scn::OutputFolder>(std::move(folder).value());
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, and
    // the save says "File too large", instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine line = parseCommandLine(argc, argv);
    if (!line.error.empty()) return usageError(line.error);
    if (line.action == Action::Help) return printAndExit(kUsage);
    if (line.action == Action::Version) return printAndExit("scnplay " SCNPLAY_VERSION "\n");

    scn::ReplayOptions options;
    scn::Result<std::shared_ptr<const scn::OutputFolder>> output = outputFolderFor(line);
    if (!output.ok()) {
        std::fprintf(stderr, "scnplay: cannot use output folder '%s': %s\n", line.outputDir->c_str(),
                     output.status().message().c_str());
        return 2;
    }
    options.output = std::move(output).value();
    options.fontMemo = scn::defaultFontMemoPath();
    options.animation = line.animation.value_or("");

    const bool fromStdin = line.file == "-";
    const char* name = fromStdin ? "<stdin>" : line.file.c_str();
    // The named file is closed when main returns; standard input is not ours
    // to close. A read error is the line reader's to report, not the close's.
    scn::FileHandle opened;
    if (!fromStdin) {
        opened.reset(std::fopen(line.file.c_str(), "rb"));
        if (!opened) return cannotRead(name, errno);
    }
    std::FILE* const in = fromStdin ? stdin : opened.get();
    struct stat info {};
    if (fstat(fileno(in), &info) == 0 && S_ISDIR(info.st_mode)) return cannotRead(name, EISDIR);
    scn::LineReader lines(in);
    const scn::ReplayStatus status = scn::replay(lines, name, std::cerr, options);
    switch (status) {
    case scn::ReplayStatus::Clean: return 0;
    case scn::ReplayStatus::BadLines: return 1;
    case scn::ReplayStatus::ReadFailed: return 2;
    }
    return 2;
}
