// scnplay: replays a drawing-command file onto a canvas; its saveimg lines write the PNGs.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/batch.h"
#include "compare/compare.h"
#include "core/files.h"
#include "core/output_folder.h"
#include "fontmemo/font_memo.h"
#include "script/line_reader.h"
#include "script/replay.h"

namespace {

constexpr const char* kUsage =
    "usage: scnplay [OPTION]... FILE...\n"
    "Replays the drawing commands of each FILE (one per line: initgraph, setcolor, line,\n"
    "circle, fill, outtextxy, saveimg, ...) onto a canvas; each saveimg line writes\n"
    "the canvas as a PNG file in the output folder, or in a folder beneath it.\n"
    "  -                  read the commands from standard input (named <stdin>)\n"
    "  --output-dir DIR   the output folder: DIR instead of the working folder\n"
    "  --beside           each FILE's saves go beside it: its own folder is its output folder\n"
    "  --allow-any-path   let saveimg names be absolute or lead outside the output\n"
    "                     folder, for files you trust\n"
    "  --animation NAME   at the end, write the frames that the file's delay lines\n"
    "                     took as an animated PNG, as a last line saveanim NAME would\n"
    "  --max-errors N     print at most N error messages of a file, and N warnings,\n"
    "                     then only count the rest (default 100; 0: print them all)\n"
    "  --fonts            also list, on standard output, the font files that drew\n"
    "                     each text line: FILE:LINE: FONTFILE, FONTFILE...\n"
    "  -j N, --jobs N     replay N files at once (default: the cores this process may use)\n"
    "  --compare REF FILE compare the pictures of two command files or PNGs; exit 0 same, 1 differ\n"
    "    --tolerance N    let each channel differ by up to N (0..255)\n"
    "    --save N         compare the Nth save of a command file (default: the last)\n"
    "    --diff NAME      also save a picture of the differences as NAME, like saveimg\n"
    "    --json           say it as one JSON object\n"
    "  --blame X,Y FILE   at each save, name the line that last changed pixel (X, Y)\n"
    "  --                 end of options: FILE comes next, even if it starts with -\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "saveimg makes the folders a name lacks, and never replaces what is not a\n"
    "regular file (a device, a FIFO, a folder, or a link to one).\n"
    "A file with bad lines or warnings ends its messages with a summary line:\n"
    "  scnplay: FILE: 50000 bad lines (100 shown), 3 warnings\n"
    "With several files each file's messages come together, in order, then its font\n"
    "list (--fonts) and its result line on standard output, and a total line ends the run.\n"
    "Exit status: 0 every line replayed, 1 some lines were bad (each reported on\n"
    "standard error), 2 usage error or a FILE could not be read; with several files\n"
    "the worst of them. --compare: 0 same, 1 differ, 2 error.\n";

constexpr const char* kUsageLine = "usage: scnplay [OPTION]... FILE... (FILE - reads standard input; see --help)";

constexpr std::string_view kOutputDirOption = "--output-dir";
constexpr std::string_view kAnimationOption = "--animation";
constexpr std::string_view kMaxErrorsOption = "--max-errors";

enum class Action { Replay, Compare, Blame, Help, Version };

// What the command line asks for; `error` says what is wrong with it, if anything.
struct CommandLine {
    Action action = Action::Replay;
    std::vector<std::string> files;  // "-": standard input
    std::optional<std::string> outputDir;
    std::optional<std::string> animation;
    std::optional<std::int64_t> maxErrors;
    bool anyPath = false;
    bool beside = false;
    bool listFonts = false;
    std::size_t jobs = 0;
    int tolerance = 0;
    std::optional<std::int64_t> save;
    std::optional<std::string> diff;
    bool json = false;
    std::int64_t blameX = 0;
    std::int64_t blameY = 0;
    std::vector<std::string> compareOnly;  // the compare's options given, to refuse them elsewhere
    std::string error;
};

// A whole decimal number in [low, high], or none.
std::optional<std::int64_t> numberIn(std::string_view text, std::int64_t low, std::int64_t high) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

// Reads the options one by one; the first that is wrong sets `error`.
class OptionReader {
public:
    OptionReader(int argc, char** argv, CommandLine& line) : argc_(argc), argv_(argv), line_(line) {}

    // "--name VALUE" or "--name=VALUE" (and "-j N", "-jN" for the short
    // one); none, with the error set, when the value is missing.
    std::optional<std::string> valueOf(std::string_view arg, std::string_view name, int& i,
                                       std::string_view shortName = {}) {
        if (arg == name || (!shortName.empty() && arg == shortName)) {
            if (i + 1 == argc_) return fail(std::string(name) + " needs " + needs(name));
            return std::string(argv_[++i]);
        }
        if (!shortName.empty() && arg.starts_with(shortName)) return std::string(arg.substr(shortName.size()));
        return std::string(arg.substr(name.size() + 1));
    }
    static bool is(std::string_view arg, std::string_view name) {
        return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
    }

private:
    static std::string needs(std::string_view name) {
        const std::string option(name);
        if (name == kOutputDirOption) return "a folder: " + option + " DIR";
        if (name == kAnimationOption) return "a file name: " + option + " NAME";
        if (name == kMaxErrorsOption) return "a count: " + option + " N";
        if (name == "--blame") return "a pixel: " + option + " X,Y";
        if (name == "--diff") return "a file name: " + option + " NAME.png";
        return "a number: " + option + " N";
    }
    std::nullopt_t fail(std::string what) {
        line_.error = std::move(what);
        return std::nullopt;
    }

    int argc_;
    char** argv_;
    CommandLine& line_;
};

// One option that takes a value or none; false once the line has an error.
bool readOption(std::string_view arg, int& i, OptionReader& reader, CommandLine& line) {
    const auto fail = [&line](std::string what) {
        line.error = std::move(what);
        return false;
    };
    if (arg == "--allow-any-path") {
        line.anyPath = true;
    } else if (arg == "--beside") {
        line.beside = true;
    } else if (arg == "--fonts") {
        line.listFonts = true;
    } else if (arg == "--compare") {
        line.action = Action::Compare;
    } else if (arg == "--json") {
        line.json = true;
        line.compareOnly.emplace_back("--json");
    } else if (OptionReader::is(arg, kOutputDirOption)) {
        if (line.outputDir) return fail("--output-dir is given twice");
        std::optional<std::string> dir = reader.valueOf(arg, kOutputDirOption, i);
        if (!dir) return false;
        line.outputDir = std::move(dir);
    } else if (OptionReader::is(arg, kAnimationOption)) {
        if (line.animation) return fail("--animation is given twice");
        line.animation = reader.valueOf(arg, kAnimationOption, i);
        if (!line.animation) return false;
        if (line.animation->empty()) return fail("--animation needs a file name, got an empty one");
    } else if (OptionReader::is(arg, kMaxErrorsOption)) {
        if (line.maxErrors) return fail("--max-errors is given twice");
        std::optional<std::string> n = reader.valueOf(arg, kMaxErrorsOption, i);
        if (!n) return false;
        line.maxErrors = numberIn(*n, 0, std::numeric_limits<std::int64_t>::max());
        if (!line.maxErrors || n->starts_with('-')) {
            return fail("--max-errors takes a count of messages, 0 for all of them, not '" + *n + "'");
        }
    } else if (OptionReader::is(arg, "--jobs") || arg.starts_with("-j")) {
        std::optional<std::string> n = reader.valueOf(arg, "--jobs", i, "-j");
        if (!n) return false;
        const std::optional<std::int64_t> jobs = numberIn(*n, 1, 1024);
        if (!jobs) return fail("--jobs takes a number of files at once, 1..1024, not '" + *n + "'");
        line.jobs = static_cast<std::size_t>(*jobs);
    } else if (OptionReader::is(arg, "--tolerance")) {
        std::optional<std::string> n = reader.valueOf(arg, "--tolerance", i);
        if (!n) return false;
        const std::optional<std::int64_t> tolerance = numberIn(*n, 0, 255);
        if (!tolerance) return fail("--tolerance takes how much a channel may differ, 0..255, not '" + *n + "'");
        line.tolerance = static_cast<int>(*tolerance);
        line.compareOnly.emplace_back("--tolerance");
    } else if (OptionReader::is(arg, "--save")) {
        std::optional<std::string> n = reader.valueOf(arg, "--save", i);
        if (!n) return false;
        line.save = numberIn(*n, 1, std::numeric_limits<std::int64_t>::max());
        if (!line.save) return fail("--save takes which save to compare, from 1, not '" + *n + "'");
        line.compareOnly.emplace_back("--save");
    } else if (OptionReader::is(arg, "--diff")) {
        line.diff = reader.valueOf(arg, "--diff", i);
        if (!line.diff) return false;
        if (line.diff->empty()) return fail("--diff needs a file name: --diff NAME.png");
        line.compareOnly.emplace_back("--diff");
    } else if (OptionReader::is(arg, "--blame")) {
        std::optional<std::string> at = reader.valueOf(arg, "--blame", i);
        if (!at) return false;
        const std::size_t comma = at->find(',');
        const auto x = numberIn(std::string_view(*at).substr(0, comma), INT32_MIN, INT32_MAX);
        const auto y = comma == std::string::npos
                           ? std::nullopt
                           : numberIn(std::string_view(*at).substr(comma + 1), INT32_MIN, INT32_MAX);
        if (!x || !y) return fail("--blame takes a pixel as X,Y (two integers and a comma), not '" + *at + "'");
        line.action = Action::Blame;
        line.blameX = *x;
        line.blameY = *y;
    } else {
        return fail("unknown option '" + std::string(arg) + "'; name a file starting with '-' after --");
    }
    return true;
}

// What the options together allow: how many files, and which mix.
std::string checkCombination(const CommandLine& line) {
    const auto hasStdin = std::find(line.files.begin(), line.files.end(), "-") != line.files.end();
    if (line.files.empty()) return "no command file given";
    if (line.action == Action::Compare) {
        if (line.files.size() != 2) return "--compare takes two files, REF and FILE: --compare REF FILE";
        if (hasStdin) return "--compare reads its files twice: give files, not -";
        if (line.beside) return "--beside is for saves; --compare saves none but --diff";
        if (line.animation) return "--animation is for saves; --compare saves none but --diff";
        if (line.listFonts) return "--fonts lists what a replay drew; --compare lists nothing";
        return {};
    }
    if (!line.compareOnly.empty()) return "'" + line.compareOnly.front() + "' goes with --compare";
    if (line.action == Action::Blame) {
        if (line.files.size() != 1) return "--blame takes one command file: --blame X,Y FILE";
        if (hasStdin) return "--blame reads its file twice: give a file, not -";
        if (line.animation) return "--animation is for saves; --blame saves nothing";
        if (line.listFonts) return "--fonts lists what a replay drew; --blame lists nothing";
        return {};
    }
    if (line.beside && line.outputDir) return "--beside and --output-dir both say where saves go: give one";
    if (line.beside && hasStdin) return "--beside saves beside the file: standard input (-) has no folder";
    if (hasStdin && line.files.size() > 1) return "standard input (-) can only be the one file of a run";
    return {};
}

// Options come before the files; after "--", or once a file is named,
// nothing more is an option.
CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine line;
    bool optionsEnded = false;
    OptionReader reader(argc, argv, line);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool looksLikeOption = !optionsEnded && arg.size() > 1 && arg.front() == '-';
        if (!line.files.empty() && looksLikeOption) {
            line.error = "'" + std::string(arg) + "' comes after the command file; options go before it";
            return line;
        }
        if (!looksLikeOption) {
            line.files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "--version") {
            if (argc != 2) {
                line.error = "'" + std::string(arg) + "' takes no other arguments";
                return line;
            }
            line.action = arg == "--help" ? Action::Help : Action::Version;
            return line;
        } else if (!readOption(arg, i, reader, line)) {
            return line;
        }
    }
    line.error = checkCombination(line);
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

// One file, as ever: its messages as they come, no result line.
int replayOne(const CommandLine& line, scn::ReplayOptions options) {
    const std::string& file = line.files.front();
    const bool fromStdin = file == "-";
    const char* name = fromStdin ? "<stdin>" : file.c_str();
    // The named file is closed when main returns; standard input is not ours
    // to close. A read error is the line reader's to report, not the close's.
    scn::FileHandle opened;
    if (!fromStdin) {
        opened.reset(std::fopen(file.c_str(), "rb"));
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

int compare(const CommandLine& line, std::shared_ptr<const scn::OutputFolder> output) {
    scn::CompareOptions options;
    options.reference = line.files[0];
    options.file = line.files[1];
    options.tolerance = line.tolerance;
    options.save = line.save;
    options.diffPicture = line.diff;
    options.output = std::move(output);
    options.json = line.json;
    options.fontMemo = scn::defaultFontMemoPath();
    options.maxMessages = line.maxErrors.value_or(scn::kDefaultMaxMessages);
    return scn::comparePictures(options, std::cout, std::cerr);
}

int blame(const CommandLine& line) {
    scn::BlameOptions options;
    options.file = line.files.front();
    options.x = line.blameX;
    options.y = line.blameY;
    options.fontMemo = scn::defaultFontMemoPath();
    options.maxMessages = line.maxErrors.value_or(scn::kDefaultMaxMessages);
    const int status = scn::blamePixel(options, std::cout, std::cerr);
    return std::cout.flush() ? status : 2;
}

int replayMany(const CommandLine& line, std::shared_ptr<const scn::OutputFolder> output) {
    scn::BatchOptions options;
    options.files = line.files;
    options.beside = line.beside;
    options.output = std::move(output);
    options.confinement = line.anyPath ? scn::Confinement::Anywhere : scn::Confinement::Beneath;
    options.jobs = line.jobs;
    options.fontMemo = scn::defaultFontMemoPath();
    options.maxMessages = line.maxErrors.value_or(scn::kDefaultMaxMessages);
    options.animation = line.animation.value_or("");
    options.listFonts = line.listFonts;
    return scn::replayFiles(options, std::cout, std::cerr);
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
    if (line.action == Action::Blame) return blame(line);

    CommandLine placed = line;
    // --beside with one file: its folder is the output folder, as with many.
    if (line.beside && line.files.size() == 1 && line.files.front() != "-")
        placed.outputDir = scn::folderOf(line.files.front());
    scn::Result<std::shared_ptr<const scn::OutputFolder>> output = outputFolderFor(placed);
    if (!output.ok()) {
        std::fprintf(stderr, "scnplay: cannot use output folder '%s': %s\n", placed.outputDir->c_str(),
                     output.status().message().c_str());
        return 2;
    }
    if (line.action == Action::Compare) return compare(line, std::move(output).value());
    if (line.files.size() > 1) return replayMany(line, line.beside ? nullptr : std::move(output).value());

    scn::ReplayOptions options;
    options.output = std::move(output).value();
    options.fontMemo = scn::defaultFontMemoPath();
    options.animation = line.animation.value_or("");
    options.maxMessages = line.maxErrors.value_or(scn::kDefaultMaxMessages);
    if (!line.listFonts) return replayOne(line, std::move(options));
    options.fontList = &std::cout;
    const int status = replayOne(line, std::move(options));
    return std::cout.flush() ? status : 2;
}
