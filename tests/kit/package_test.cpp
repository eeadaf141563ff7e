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
    for (const char* path :
         {"./usr/bin/hc27dem", "./usr/bin/scnplay", "./usr/include/hc27dem/recorder.h",
          "./usr/lib/cmake/hc27dem/hc27dem-config.cmake", "./usr/lib/cmake/hc27dem/hc27dem-config-version.cmake",
          "./usr/lib/cmake/hc27dem/hc27dem-targets.cmake", "./usr/share/pkgconfig/hc27dem-recorder.pc",
          "./usr/share/man/man1/scnplay.1.gz", "./usr/share/man/man1/hc27dem.1.gz", "./usr/share/doc/hc27dem/LICENSE",
          "./usr/share/doc/hc27dem/README.md", "./usr/share/doc/hc27dem/viewer.md",
          "./usr/share/doc/hc27dem/recorder.md", "./usr/share/doc/hc27dem/copyright",
          "./usr/share/doc/hc27dem/changelog.gz"})
        EXPECT_NE(contents.find(std::string(" ") + path + "\n"), std::string::npos) << path << " is missing:\n"
                                                                                    << contents;

    const std::string depends = shellOk("dpkg-deb -f " + deb + " Depends", folder.path());
    for (const char* package : {"libpng16-16", "libfreetype6", "libfontconfig1", "libgmp10", "fonts-dejavu-core",
                                "fonts-arphic-uming", "fonts-wqy-microhei"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " is not in Depends: " << depends;
    EXPECT_NE(shellOk("dpkg-deb -I " + deb, folder.path()).find(" Depends: " + depends), std::string::npos);

    // The pkg-config file names the package's own prefix, not the one this build was configured for.
    shellOk("dpkg-deb -x " + deb + " unpacked", folder.path());
    const std::string pc = hc::test::readFile(folder / "unpacked/usr/share/pkgconfig/hc27dem-recorder.pc");
    EXPECT_EQ(pc.rfind("prefix=/usr\n", 0), 0u) << pc;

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
