// The Debian package cpack makes of this build: what it holds and the packages it depends on.
//
// Labelled "package" in CTest (ctest -L package runs it alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/kit_support.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using hc::test::quotedForShell;
using hc::test::shell;
using hc::test::shellOk;

TEST(DebianPackage, HoldsTheKitAndNamesItsDependencies) {
    const hc::test::TempFolder folder("package_test");
    if (shell("command -v dpkg-deb", folder.path()).code != 0)
        GTEST_SKIP() << "dpkg-deb is missing, so no Debian package can be built here (it comes with dpkg)";
    shellOk(quotedForShell(CPACK_COMMAND) + " --config " + quotedForShell(BUILD_DIR "/CPackConfig.cmake") +
                " -G DEB -B " + quotedForShell(folder.path()),
            folder.path());
    std::vector<fs::path> packages;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().extension() == ".deb") packages.push_back(entry.path());
    ASSERT_EQ(packages.size(), 1u) << "cpack made no .deb, or more than one";
    const std::string deb = quotedForShell(packages[0]);

    const std::string contents = shellOk("dpkg-deb -c " + deb, folder.path());
    for (const char* path : {"./usr/bin/hc27dem",
                             "./usr/bin/scnplay",
                             "./usr/include/hc27dem/recorder.h",
                             "./usr/lib/cmake/hc27dem/hc27dem-config.cmake",
                             "./usr/lib/cmake/hc27dem/hc27dem-config-version.cmake",
                             "./usr/lib/cmake/hc27dem/hc27dem-targets.cmake",
                             "./usr/share/pkgconfig/hc27dem-recorder.pc",
                             "./usr/share/man/man1/scnplay.1.gz",
                             "./usr/share/man/man1/hc27dem.1.gz",
                             "./usr/share/doc/hc27dem/LICENSE",
                             "./usr/share/doc/hc27dem/README.md",
                             "./usr/share/doc/hc27dem/viewer.md",
                             "./usr/share/doc/hc27dem/recorder.md",
                             "./usr/share/doc/hc27dem/architecture.md",
                             "./usr/share/doc/hc27dem/performance.md",
                             "./usr/share/doc/hc27dem/images/hc27dem.png",
                             "./usr/share/doc/hc27dem/examples/clock_face.cpp",
                             "./usr/share/doc/hc27dem/examples/tiles.c",
                             "./usr/share/doc/hc27dem/copyright",
                             "./usr/share/doc/hc27dem/changelog.gz",
                             "./usr/include/hc27dem/classic.h",
                             "./usr/lib/libhc27dem-classic.so.1.0.0",
                             "./usr/lib/pkgconfig/hc27dem-classic.pc"})
        EXPECT_NE(contents.find(std::string(" ") + path + "\n"), std::string::npos) << path << " is missing:\n"
                                                                                    << contents;

    const std::string depends = shellOk("dpkg-deb -f " + deb + " Depends", folder.path());
    for (const char* package : {"libpng16-16", "libfreetype6", "libharfbuzz0b", "libfontconfig1", "libgmp10",
                                "fonts-dejavu-core", "fonts-arphic-uming", "fonts-wqy-microhei"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " is not in Depends: " << depends;
    EXPECT_NE(shellOk("dpkg-deb -I " + deb, folder.path()).find(" Depends: " + depends), std::string::npos);

    // The pkg-config files name the package's own prefix, not the one this build was configured for.
    shellOk("dpkg-deb -x " + deb + " unpacked", folder.path());
    const std::string pc = hc::test::readFile(folder / "unpacked/usr/share/pkgconfig/hc27dem-recorder.pc");
    EXPECT_EQ(pc.rfind("prefix=/usr\n", 0), 0u) << pc;
    const std::string classicPc = hc::test::readFile(folder / "unpacked/usr/lib/pkgconfig/hc27dem-classic.pc");
    EXPECT_EQ(classicPc.rfind("prefix=/usr\n", 0), 0u) << classicPc;

    // The classic layer's library: its soname's link, which names it, its
    // shlibs entry, and ldconfig run when it comes and goes.
    EXPECT_NE(contents.find("./usr/lib/libhc27dem-classic.so.1 -> libhc27dem-classic.so.1.0.0\n"), std::string::npos)
        << contents;
    EXPECT_NE(shellOk("objdump -p unpacked/usr/lib/libhc27dem-classic.so.1.0.0", folder.path())
                  .find("SONAME               libhc27dem-classic.so.1\n"),
              std::string::npos);
    shellOk("dpkg-deb -e " + deb + " control", folder.path());
    EXPECT_NE(hc::test::readFile(folder / "control/shlibs").find("libhc27dem-classic 1 hc27dem"), std::string::npos);
    EXPECT_EQ(hc::test::readFile(folder / "control/triggers"), "activate-noawait ldconfig\n");

    // Every link of its docs leads to a file it holds: the pictures, the examples, the other pages.
    EXPECT_EQ(hc::test::brokenLinks(folder / "unpacked/usr/share/doc/hc27dem"), std::vector<std::string>{});

    // A synopsis and a description under it, and a changelog entry for this very version.
    const std::string description = shellOk("dpkg-deb -f " + deb + " Description", folder.path());
    EXPECT_NE(description.find("\n "), std::string::npos) << "no extended description:\n" << description;
    std::string version = shellOk("dpkg-deb -f " + deb + " Version", folder.path());
    if (!version.empty() && version.back() == '\n') version.pop_back();
    const std::string changelog = shellOk("gzip -dc usr/share/doc/hc27dem/changelog.gz", folder / "unpacked");
    EXPECT_EQ(changelog.rfind("hc27dem (" + version + ") ", 0), 0u) << changelog;
    EXPECT_NE(hc::test::readFile(folder / "unpacked/usr/share/doc/hc27dem/copyright").find("License: Expat"),
              std::string::npos);

    // Where lintian is installed, it finds nothing to say about the package.
    if (shell("command -v lintian", folder.path()).code == 0) {
        const std::string said =
            shellOk("lintian --tag-display-limit 0 " + deb + " 2>&1 | grep -E '^[EW]: ' || true", folder.path());
        EXPECT_EQ(said, "") << "lintian:\n" << said;
    }
}

}  // namespace
