// The kit as its users meet it: installed and built on with CMake and pkg-config, and added to a parent project.
//
// Each test configures this source tree afresh, so they are slow; CTest
// labels them "kit" (ctest -L kit runs them alone, -LE kit leaves them out).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kit/kit_support.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::quotedForShell;
using hc::test::readFile;
using hc::test::shell;
using hc::test::shellOk;

const fs::path source = HC_SOURCE_DIR;
const fs::path userProgram = source / "tests/kit/user-program";
const fs::path classicProgram = source / "tests/kit/classic-program";
const std::string cmake = quotedForShell(CMAKE_COMMAND);
const std::string generator = " -G " + quotedForShell(CMAKE_GENERATOR);
const std::string compiler = quotedForShell(CXX_COMPILER);

// Runs a built sketch in a fresh folder beside it, with `bin` first on PATH
// so that its "scnplay sketch.txt" finds that viewer, and checks the picture.
void expectTheSketchRuns(const fs::path& program, const fs::path& bin) {
    const fs::path work = program.parent_path() / "run";
    fs::create_directory(work);
    hc::test::ChildOptions options;
    options.workDir = work;
    options.pathFirst = bin.string();
    const hc::test::Exit exit = hc::test::runProgram(program.string(), {}, options);
    EXPECT_EQ(exit.code, 0) << program << ":\n" << exit.out << exit.err;
    EXPECT_EQ(exit.err, "") << program;
    hc::test::expectTheSketch(work / "sketch.png");
}

// Runs a built classic plot headless in a fresh folder beside it: it draws
// its own picture, which the installed scnplay draws the same from its file.
void expectThePlotRuns(const fs::path& program, const fs::path& bin) {
    const fs::path work = program.parent_path() / ("run-" + program.filename().string());
    fs::create_directory(work);
    hc::test::ChildOptions options;
    options.workDir = work;
    options.env = {"HC27DEM_NAME=plot"};
    const hc::test::Exit exit = hc::test::runProgram(program.string(), {}, options);
    EXPECT_EQ(exit.code, 0) << program << ":\n" << exit.out << exit.err;
    EXPECT_EQ(exit.err, "") << program;
    const hc::test::PngFile image = hc::test::readPngFile(work / "plot.png");
    ASSERT_TRUE(image.ok()) << program << ": " << image.error;
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    EXPECT_EQ(image.at(5, 5), 0xFCFCFCu);
    EXPECT_EQ(image.at(320, 240), 0x0000A8u);  // the dot at the origin
    EXPECT_EQ(image.at(100, 240), 0x000000u);  // the x axis
    const fs::path again = work / "again";
    fs::create_directory(again);
    const hc::test::Exit drawn = hc::test::runProgram((bin / "scnplay").string(),
                                                      {"--output-dir", again.string(), (work / "plot.txt").string()});
    EXPECT_EQ(drawn.code, 0) << drawn.err;
    EXPECT_EQ(readFile(again / "plot.png"), readFile(work / "plot.png")) << program;
}

TEST(InstalledKit, AUserProgramBuildsOnItWithCMakeAndWithPkgConfig) {
    const hc::test::TempFolder folder("kit_test");
    const fs::path build = folder / "build";
    const fs::path prefix = folder / "prefix";
    // As the README's install line: Release, no tests, here into a prefix of its own.
    shellOk(cmake + " -S " + quotedForShell(source) + " -B " + quotedForShell(build) + generator +
                " -DCMAKE_BUILD_TYPE=Release -DHC_TESTS=OFF -DCMAKE_CXX_COMPILER=" + compiler,
            folder.path());
    shellOk(cmake + " --build " + quotedForShell(build) + " -j" + hc::test::buildJobs(), folder.path());
    shellOk(cmake + " --install " + quotedForShell(build) + " --prefix " + quotedForShell(prefix), folder.path());
    ASSERT_FALSE(testing::Test::HasFailure()) << "the kit did not install";

    EXPECT_EQ(readFile(prefix / "include/hc27dem/recorder.h"),
              readFile(source / "recorder/include/hc27dem/recorder.h"));
    EXPECT_EQ(readFile(prefix / "include/hc27dem/classic.h"), readFile(source / "classic/include/hc27dem/classic.h"));
    for (const char* installed :
         {"bin/hc27dem", "bin/scnplay", "lib/cmake/hc27dem/hc27dem-config.cmake",
          "lib/cmake/hc27dem/hc27dem-config-version.cmake", "share/man/man1/scnplay.1.gz",
          "share/man/man1/hc27dem.1.gz", "share/doc/hc27dem/LICENSE", "share/doc/hc27dem/README.md",
          "share/doc/hc27dem/viewer.md", "share/doc/hc27dem/recorder.md", "share/doc/hc27dem/architecture.md",
          "share/doc/hc27dem/performance.md", "share/doc/hc27dem/images/hc27dem.png",
          "share/doc/hc27dem/images/clock_face.png", "lib/libhc27dem-classic.so.1.0.0",
          "lib/pkgconfig/hc27dem-classic.pc", "share/pkgconfig/hc27dem-recorder.pc"})
        EXPECT_TRUE(fs::is_regular_file(prefix / installed)) << installed;
    // The pictures and examples the README shows are there, and every link of the installed docs leads somewhere.
    for (const char* example :
         {"clock_face.cpp", "bar_chart.cpp", "pie_chart.cpp", "bars_3d.c", "tiles.c", "bouncing_ball.c"}) {
        EXPECT_EQ(readFile(prefix / "share/doc/hc27dem/examples" / example), readFile(source / "examples" / example))
            << example;
    }
    EXPECT_EQ(hc::test::brokenLinks(prefix / "share/doc/hc27dem"), std::vector<std::string>{});
    std::vector<std::string> programs;
    for (const auto& entry : fs::directory_iterator(prefix / "bin")) programs.push_back(entry.path().filename());
    EXPECT_EQ(programs.size(), 2u) << "only hc27dem and scnplay are installed";

    // With CMake: find_package through CMAKE_PREFIX_PATH.
    const fs::path withCMake = folder / "with-cmake";
    shellOk(cmake + " -S " + quotedForShell(userProgram) + " -B " + quotedForShell(withCMake) + generator +
                " -DCMAKE_CXX_COMPILER=" + compiler + " -DCMAKE_PREFIX_PATH=" + quotedForShell(prefix),
            folder.path());
    shellOk(cmake + " --build " + quotedForShell(withCMake), folder.path());
    EXPECT_EQ(readFile(withCMake / "scnplay-path.txt"), (prefix / "bin/scnplay").string());
    expectTheSketchRuns(withCMake / "sketch", prefix / "bin");

    // With pkg-config, the compiler's own default standard, C++17 for g++ 11 and later.
    const fs::path withPkgConfig = folder / "with-pkg-config";
    fs::create_directory(withPkgConfig);
    const std::vector<std::string> pkgConfigPath{"PKG_CONFIG_PATH=" + (prefix / "share/pkgconfig").string()};
    shellOk(compiler + " $(pkg-config --cflags hc27dem-recorder) -Wall -Wextra -Wpedantic -Werror " +
                quotedForShell(userProgram / "sketch.cpp") + " -o sketch",
            withPkgConfig, pkgConfigPath);
    EXPECT_EQ(shellOk("pkg-config --variable=scnplay hc27dem-recorder", withPkgConfig, pkgConfigPath),
              (prefix / "bin/scnplay").string() + "\n");
    expectTheSketchRuns(withPkgConfig / "sketch", prefix / "bin");

    // A classic program, as C and as C++: with CMake, then with pkg-config.
    const fs::path classicWithCMake = folder / "classic-with-cmake";
    shellOk(cmake + " -S " + quotedForShell(classicProgram) + " -B " + quotedForShell(classicWithCMake) + generator +
                " -DCMAKE_CXX_COMPILER=" + compiler + " -DCMAKE_C_COMPILER=" + quotedForShell(C_COMPILER) +
                " -DCMAKE_PREFIX_PATH=" + quotedForShell(prefix),
            folder.path());
    shellOk(cmake + " --build " + quotedForShell(classicWithCMake), folder.path());
    expectThePlotRuns(classicWithCMake / "plot_c", prefix / "bin");
    expectThePlotRuns(classicWithCMake / "plot_cxx", prefix / "bin");
    const fs::path classicWithPkgConfig = folder / "classic-with-pkg-config";
    fs::create_directory(classicWithPkgConfig);
    // Its file is in lib/pkgconfig, and asks for the recorder's in share/pkgconfig.
    const std::vector<std::string> classicPkgConfigPath{"PKG_CONFIG_PATH=" + (prefix / "lib/pkgconfig").string() + ":" +
                                                        (prefix / "share/pkgconfig").string()};
    const std::string flags = " $(pkg-config --cflags hc27dem-classic) -Wall -Wextra -Wpedantic -Werror ";
    const std::string libs =
        " $(pkg-config --libs hc27dem-classic) -lm"
        " -Wl,-rpath,$(pkg-config --variable=libdir hc27dem-classic)";
    shellOk(quotedForShell(C_COMPILER) + " -std=c11" + flags + quotedForShell(classicProgram / "plot.c") +
                " -o plot_c" + libs,
            classicWithPkgConfig, classicPkgConfigPath);
    shellOk(compiler + flags + quotedForShell(classicProgram / "plot.cpp") + " -o plot_cxx" + libs,
            classicWithPkgConfig, classicPkgConfigPath);
    expectThePlotRuns(classicWithPkgConfig / "plot_c", prefix / "bin");
    expectThePlotRuns(classicWithPkgConfig / "plot_cxx", prefix / "bin");

    const std::string page = shellOk("man -l " + quotedForShell(prefix / "share/man/man1/scnplay.1.gz"), folder.path(),
                                     {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(page.rfind("SCNPLAY(1)", 0), 0u) << page;
    EXPECT_NE(page.find("--output-dir"), std::string::npos) << page;
}

// The cache entries a user could set, as NAME -> TYPE=VALUE: CMake's own
// INTERNAL and STATIC bookkeeping left out.
std::map<std::string, std::string> cacheEntries(const fs::path& build) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(readFile(build / "CMakeCache.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#' || line.rfind("//", 0) == 0) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string typeAndValue = line.substr(colon + 1);
        if (typeAndValue.rfind("INTERNAL=", 0) == 0 || typeAndValue.rfind("STATIC=", 0) == 0) continue;
        entries[line.substr(0, colon)] = typeAndValue;
    }
    return entries;
}

TEST(SubprojectKit, AddingTheTreeNeedsNoGoogleTestAndChangesNothingInTheParentsCache) {
    const hc::test::TempFolder folder("kit_test");
    const fs::path build = folder / "parent";
    // First the parent alone, then with the tree added, each entry set once.
    // GoogleTest is hidden from every find_package: the tests must not be asked for.
    const std::string configure =
        cmake + " -S " + quotedForShell(source / "tests/kit/parent-project") + " -B " + quotedForShell(build);
    shellOk(configure + generator + " -DCMAKE_CXX_COMPILER=" + compiler + " -DHC27DEM_SOURCE=" +
                quotedForShell(source) + " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DADD_HC27DEM=OFF",
            folder.path());
    const auto before = cacheEntries(build);
    shellOk(configure + " -DADD_HC27DEM=ON", folder.path());
    const auto after = cacheEntries(build);
    ASSERT_FALSE(testing::Test::HasFailure());

    for (const auto& [name, value] : before) {
        if (name == "ADD_HC27DEM") continue;
        const auto now = after.find(name);
        ASSERT_NE(now, after.end()) << name << " left the cache";
        EXPECT_EQ(now->second, value) << name << " was changed";
    }
    for (const char* option : {"HC_TESTS", "HC_INSTALL"}) EXPECT_EQ(after.at(option), "BOOL=OFF") << option;

    // hc27dem::recorder is all a program needs: scnplay is not built for it.
    shellOk(cmake + " --build " + quotedForShell(build) + " --target sketch", folder.path());
    EXPECT_TRUE(fs::is_regular_file(build / "sketch"));
    EXPECT_FALSE(fs::exists(build / "hc27dem/viewer/scnplay"));
    EXPECT_EQ(readFile(build / "scnplay-path.txt"), (build / "hc27dem/viewer/scnplay").string());
}

}  // namespace
