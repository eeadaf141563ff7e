// A browser shows the viewer's animation: headless Chromium's screenshot of a page with it is its first frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "animation_fixtures.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

namespace {

using namespace animtest;
using hc::test::findPrograms;

constexpr int kWidth = 96;
constexpr int kHeight = 64;
// Must stay the same colour as the background in the page's style below, and one that the frames
// do not use, so that page and picture can be told apart.
constexpr Color kPage = 0x00FF00;  // the page around the picture

// A first frame shown for a minute, far longer than the screenshot takes,
// and a second one that differs from it everywhere the ball moves.
scn::Animation twoFrames(Canvas& first) {
    scn::Animation animation;
    Canvas canvas(kWidth, kHeight, 0xFCFCFC);
    disc(canvas, 20, 20, 12, 0xA80000);
    canvas.span(0, kWidth - 1, kHeight - 4, 0x0000A8);
    // Taken before the second frame is drawn on the same canvas, so the caller gets the pixels the
    // screenshot should show.
    first = canvas;
    EXPECT_EQ(animation.addFrame(canvas, scn::kMaxFrameDelay).message(), "");
    // Painting the disc in the paper colour erases it. The new one appears 50 pixels to the right
    // and 20 further down, while the bar at the bottom stays.
    disc(canvas, 20, 20, 12, 0xFCFCFC);
    disc(canvas, 70, 40, 12, 0xA80000);
    EXPECT_EQ(animation.addFrame(canvas, 100).message(), "");
    return animation;
}

TEST(AnimationInABrowser, ChromiumShowsTheFirstFrame) {
    const std::vector<std::string> chromium = findPrograms("chromium");
    if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (Debian's chromium: scripts/setup browser)";
    const hc::test::TempFolder folder("animation_browser");
    // A placeholder size; twoFrames() replaces it while the bytes are being encoded.
    Canvas first(1, 1, 0);
    const std::vector<unsigned char> bytes = encode(twoFrames(first));
    // The length is passed explicitly because PNG data contains zero bytes, which would end a C
    // string early.
    hc::test::writeFile(folder / "ball.png",
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Without a margin the picture starts at (0, 0), so page and picture coordinates agree.
    hc::test::writeFile(folder / "page.html",
                        "<!DOCTYPE html><html><body style=\"margin:0;background:#00ff00\">"
                        "<img src=\"ball.png\" style=\"display:block\"></body></html>\n");
    // The scale factor of 1 keeps one picture pixel to one screenshot pixel, and the profile goes
    // into the temporary folder, not the user's own.
    std::vector<std::string> args = {"--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--user-data-dir=" + (folder / "profile").string(),
                                     "--hide-scrollbars",
                                     "--force-device-scale-factor=1",
                                     "--window-size=400,300",  // smaller windows cut the page short
                                     "--screenshot=" + (folder / "shot.png").string()};
    if (::geteuid() == 0) args.push_back("--no-sandbox");  // Chromium's sandbox refuses to run as root
    args.push_back("file://" + (folder / "page.html").string());
    const hc::test::Exit run = hc::test::runProgram(chromium[0], args);
    ASSERT_EQ(run.code, 0) << run.err;
    const hc::test::PngFile shot = hc::test::readPngFile(folder / "shot.png");
    ASSERT_TRUE(shot.ok()) << shot.error;
    // One more than the picture each way, because the last two checks read column 96 and row 64,
    // just outside it.
    ASSERT_GE(shot.width, static_cast<std::uint32_t>(kWidth + 1));
    ASSERT_GE(shot.height, static_cast<std::uint32_t>(kHeight + 1));
    // A fatal assertion stops at the first differing pixel instead of reporting up to 96 * 64 =
    // 6144 of them.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(shot.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y)), first.get(x, y))
                << "(" << x << ", " << y << ")";
    // Page colour directly beside and below the picture shows it was not drawn larger than its own
    // size.
    EXPECT_EQ(shot.at(kWidth, 0), kPage);
    EXPECT_EQ(shot.at(0, kHeight), kPage);
}

}  // namespace
