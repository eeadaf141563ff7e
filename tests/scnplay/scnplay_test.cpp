// End-to-end tests: the built scnplay (and hc27dem running it) as processes in a temporary folder.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Color = std::uint32_t;

struct Exit {
    int code = -1;  // -1: killed by a signal
    std::string out;
    std::string err;
};

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    Color at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
        return (Color{rgb[i]} << 16) | (Color{rgb[i + 1]} << 8) | Color{rgb[i + 2]};
    }
};

// Decodes with libpng's own reader, so the test does not trust the viewer's encoder.
bool decodePng(const fs::path& path, Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    png.format = PNG_FORMAT_RGB;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    return true;
}

// Each test gets a fresh folder: `work` is the program's working folder, and
// its standard output and error go to files beside it, not into it.
class Processes : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(testing::TempDir()) / "scnplay_test.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        work_ = root_ / "work";
        fs::create_directory(work_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    // Runs `program` with `args` in the work folder; `pathFirst` goes first on PATH.
    Exit run(const std::string& program, const std::vector<std::string>& args,
             const std::string& pathFirst = "") {
        const fs::path out = root_ / "stdout";
        const fs::path err = root_ / "stderr";
        const pid_t child = fork();
        if (child == 0) runChild(program, args, pathFirst, out, err);
        Exit result;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child) return result;
        if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
        result.out = readBytes(out);
        result.err = readBytes(err);
        return result;
    }

    Exit scnplay(const std::vector<std::string>& args) { return run(SCNPLAY_BIN, args); }

    std::vector<std::string> listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_;
    fs::path work_;

private:
    [[noreturn]] void runChild(const std::string& program, const std::vector<std::string>& args,
                               const std::string& pathFirst, const fs::path& out, const fs::path& err) {
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 || chdir(work_.c_str()) != 0)
            _exit(126);
        if (!pathFirst.empty()) {
            const char* old = std::getenv("PATH");
            const std::string path = pathFirst + ":" + (old != nullptr ? old : "/usr/bin:/bin");
            setenv("PATH", path.c_str(), 1);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
};

// ------------------------------------------------------------ command line

struct CommandLine {
    const char* name;
    std::vector<std::string> args;
    int code;
    std::string out;  // exact, or a prefix when it ends in '*'
    std::string err;  // the first line of standard error, exactly
};

// Names the case in test listings, instead of a dump of its bytes.
[[maybe_unused]] void PrintTo(const CommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLines : public Processes, public testing::WithParamInterface<CommandLine> {};

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST_P(CommandLines, ExitWithTheirStatusAndMessages) {
    const CommandLine& c = GetParam();
    fs::create_directory(work_ / "folder");
    const Exit exit = scnplay(c.args);
    EXPECT_EQ(exit.code, c.code);
    if (!c.out.empty() && c.out.back() == '*')
        EXPECT_EQ(exit.out.substr(0, c.out.size() - 1), c.out.substr(0, c.out.size() - 1)) << exit.out;
    else
        EXPECT_EQ(exit.out, c.out);
    EXPECT_EQ(firstLine(exit.err), c.err) << exit.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLines,
    testing::Values(
        CommandLine{"help", {"--help"}, 0, "usage: scnplay FILE\n*", ""},
        CommandLine{"version", {"--version"}, 0, "scnplay *", ""},
        CommandLine{"noArguments", {}, 2, "", "scnplay: no command file given"},
        CommandLine{"twoFiles", {"a.txt", "b.txt"}, 2, "", "scnplay: too many arguments"},
        CommandLine{"helpAndFile", {"--help", "a.txt"}, 2, "", "scnplay: too many arguments"},
        CommandLine{"unknownOption", {"--verbose"}, 2, "", "scnplay: unknown option '--verbose'"},
        CommandLine{"missingFile", {"missing.txt"}, 2, "", "scnplay: missing.txt: No such file or directory"},
        CommandLine{"folder", {"folder"}, 2, "", "scnplay: folder: Is a directory"}),
    [](const testing::TestParamInfo<CommandLine>& info) { return std::string(info.param.name); });

TEST_F(Processes, VersionIsOneLine) {
    const Exit exit = scnplay({"--version"});
    EXPECT_TRUE(std::regex_match(exit.out, std::regex("scnplay [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << exit.out;
}

TEST_F(Processes, FileWithoutReadPermissionExitsTwo) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    writeBytes(work_ / "locked.txt", "initgraph 2 2\n");
    fs::permissions(work_ / "locked.txt", fs::perms::none);
    const Exit exit = scnplay({"locked.txt"});
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.err, "scnplay: locked.txt: Permission denied\n");
}

// ------------------------------------------------------------ replaying files

TEST_F(Processes, GoodFileExitsZeroAndWritesThePicture) {
    writeBytes(work_ / "cmds.txt", "initgraph 3 2\nsetbkcolor 11010048\nsetcolor 168\nline 0 0 0 1\nsaveimg pic.png\n");
    const Exit exit = scnplay({"cmds.txt"});
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err, "");
    Image image;
    ASSERT_TRUE(decodePng(work_ / "pic.png", image));
    ASSERT_EQ(image.width, 3);
    ASSERT_EQ(image.height, 2);
    EXPECT_EQ(image.at(0, 0), 0x0000A8u);
    EXPECT_EQ(image.at(0, 1), 0x0000A8u);
    EXPECT_EQ(image.at(1, 0), 0xA80000u);
    EXPECT_EQ(image.at(2, 1), 0xA80000u);
    EXPECT_EQ(listing(), (std::vector<std::string>{"cmds.txt", "pic.png"}));
}

TEST_F(Processes, BadLinesExitOneWithMessagesAndTheRestReplays) {
    writeBytes(work_ / "cmds.txt",
               "setcolor 1\r\ninitgraph 2 2\r\nbogus 1\r\n\r\nsetbkcolor 16579836\r\ncircle 1 1\r\nsaveimg pic.png\r\n");
    const Exit exit = scnplay({"cmds.txt"});
    EXPECT_EQ(exit.code, 1);
    EXPECT_EQ(exit.out, "");
    EXPECT_EQ(exit.err,
              "scnplay: cmds.txt:1: no canvas yet: initgraph must come first\n"
              "scnplay: cmds.txt:3: unknown command 'bogus'\n"
              "scnplay: cmds.txt:6: 'circle' takes 3 numbers, got 2\n");
    Image image;
    ASSERT_TRUE(decodePng(work_ / "pic.png", image));
    EXPECT_EQ(image.at(1, 1), 0xFCFCFCu);
}

TEST_F(Processes, CrLfFileWritesTheSamePngAsItsLfTwin) {
    const std::string lf =
        "initgraph 40 30\nsetbkcolor 16579836\nsetcolor 11010216\ncircle 20 15 10\n"
        "fill 20 15 16579836 11010048\nsetfont 12 0 \xCB\xCE\xCC\xE5\nsetcolor 0\nouttextxy 1 1 Ab\nsaveimg lf.png\n";
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string crlfSave = "saveimg lf.png\r\n";
    crlf.replace(crlf.find(crlfSave), crlfSave.size(), "saveimg crlf.png\r\n");
    writeBytes(work_ / "lf.txt", lf);
    writeBytes(work_ / "crlf.txt", crlf);
    EXPECT_EQ(scnplay({"lf.txt"}).code, 0);
    EXPECT_EQ(scnplay({"crlf.txt"}).code, 0);
    const std::string lfPng = readBytes(work_ / "lf.png");
    EXPECT_FALSE(lfPng.empty());
    EXPECT_EQ(readBytes(work_ / "crlf.png"), lfPng);
}

TEST_F(Processes, FailedSavesKeepOlderFilesAndLeaveNoTemporaryFile) {
    writeBytes(work_ / "first.txt", "initgraph 4 4\nsetbkcolor 168\nsaveimg old.png\n");
    ASSERT_EQ(scnplay({"first.txt"}).code, 0);
    const std::string older = readBytes(work_ / "old.png");
    ASSERT_FALSE(older.empty());
    fs::create_directory(work_ / "folder.png");

    writeBytes(work_ / "second.txt",
               "initgraph 4 4\nsetbkcolor 11010048\n"
               "saveimg missing/pic.png\n"  // no such folder
               "saveimg folder.png\n"       // a folder is there
               "saveimg old.png/pic.png\n"  // a file where a folder should be
               "saveimg new.png\n");
    const Exit exit = scnplay({"second.txt"});
    EXPECT_EQ(exit.code, 1);
    std::istringstream lines(exit.err);
    const char* paths[] = {"'missing/pic.png'", "'folder.png'", "'old.png/pic.png'"};
    int number = 3;
    for (const char* path : paths) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << exit.err;
        EXPECT_EQ(line.rfind("scnplay: second.txt:" + std::to_string(number++) + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(path), std::string::npos) << line;
    }
    EXPECT_EQ(readBytes(work_ / "old.png"), older);
    EXPECT_TRUE(fs::is_directory(work_ / "folder.png"));
    EXPECT_TRUE(fs::is_empty(work_ / "folder.png"));
    EXPECT_EQ(listing(),
              (std::vector<std::string>{"first.txt", "folder.png", "new.png", "old.png", "second.txt"}));
}

TEST_F(Processes, SaveIntoAReadOnlyFolderKeepsTheOlderPicture) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    writeBytes(work_ / "first.txt", "initgraph 4 4\nsetbkcolor 168\nsaveimg old.png\n");
    ASSERT_EQ(scnplay({"first.txt"}).code, 0);
    const std::string older = readBytes(work_ / "old.png");
    writeBytes(work_ / "second.txt", "initgraph 4 4\nsetbkcolor 11010048\nsaveimg old.png\n");
    fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec);
    const Exit exit = scnplay({"second.txt"});
    fs::permissions(work_, fs::perms::owner_all);
    EXPECT_EQ(exit.code, 1);
    EXPECT_NE(exit.err.find("'old.png'"), std::string::npos) << exit.err;
    EXPECT_EQ(readBytes(work_ / "old.png"), older);
    EXPECT_EQ(listing(), (std::vector<std::string>{"first.txt", "old.png", "second.txt"}));
}

// ------------------------------------------------------------ the heart

constexpr Color kWhite = 0xFCFCFC;
constexpr Color kRed = 0xA80000;
constexpr Color kMagenta = 0xA800A8;
constexpr Color kBlack = 0x000000;

struct HeartProbe {
    const char* what;
    int x, y;
    Color color;
};

bool hasInk(const Image& image, int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Color c = image.at(x, y);
            if (((c >> 16) & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60) return true;
        }
    return false;
}

TEST_F(Processes, HeartScene) {
    const std::string viewerFolder = fs::path(SCNPLAY_BIN).parent_path().string();
    const Exit exit = run(HC27DEM_BIN, {}, viewerFolder);
    EXPECT_EQ(exit.code, 0);
    EXPECT_EQ(exit.out, "hc27dem:Begin\nhc27dem:end\n");
    EXPECT_EQ(exit.err, "") << "the viewer found every line of hc27dem.txt good";

    Image image;
    ASSERT_TRUE(decodePng(work_ / "hc27dem.png", image));
    ASSERT_EQ(image.width, 1024);
    ASSERT_EQ(image.height, 768);

    const HeartProbe probes[] = {
        {"fill seed, inside the heart", 512 + 20, 534, kRed},
        {"inside the left lobe", 420, 360, kRed},
        {"inside the right lobe", 604, 360, kRed},
        {"inside the circle, above the heart", 600, 200, kWhite},
        {"inside the circle, beside the heart", 770, 450, kWhite},
        {"outside the circle", 900, 700, kWhite},
        {"outside the circle", 100, 700, kWhite},
        {"on the circle (180, 240 from the centre)", 692, 624, kMagenta},
        {"on the circle (-180, -240)", 332, 144, kMagenta},
        {"on the circle (240, -180)", 752, 204, kMagenta},
        {"on the circle (-240, 180)", 272, 564, kMagenta},
        {"heart outline, a segment end", 726, 388, kMagenta},
        {"X axis, outside the heart", 100, 384, kBlack},
        {"X axis, across the heart", 700, 384, kBlack},
        {"X axis tip", 994, 384, kBlack},
        {"X arrowhead, lower stroke", 990, 388, kBlack},
        {"X arrowhead, upper stroke", 990, 380, kBlack},
        {"Y axis, across the heart", 512, 600, kBlack},
        {"Y axis, above the circle", 512, 40, kBlack},
        {"Y axis tip", 512, 738, kBlack},
        {"Y arrowhead, right stroke", 516, 734, kBlack},
        {"Y arrowhead, left stroke", 508, 734, kBlack},
    };
    for (const HeartProbe& p : probes) {
        EXPECT_EQ(image.at(p.x, p.y), p.color)
            << p.what << " at (" << p.x << ", " << p.y << "): 0x" << std::hex << image.at(p.x, p.y);
    }

    // The fill stayed inside the outline: no red outside the heart's bounds
    // (x 281..743, y 302..684), and the heart's area is red.
    std::int64_t red = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.at(x, y) != kRed) continue;
            ++red;
            if (x < 281 || x > 743 || y < 302 || y > 684) {
                ADD_FAILURE() << "red leaked to (" << x << ", " << y << ")";
                return;
            }
        }
    }
    EXPECT_GT(red, 120000) << "the heart's area is about 141000 pixels";

    // The labels: dark ink beside each arrow tip and in the top-left corner.
    EXPECT_TRUE(hasInk(image, 2, 2, 110, 30)) << "hc27dem";
    EXPECT_TRUE(hasInk(image, 996, 386, 1023, 414)) << "X";
    EXPECT_TRUE(hasInk(image, 514, 740, 542, 767)) << "Y";
    EXPECT_FALSE(hasInk(image, 120, 2, 300, 30)) << "nothing right of the name";
}

}  // namespace
