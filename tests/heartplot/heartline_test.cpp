// Tests of the heart outline tracer, read back from the command file it records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <hc27dem/recorder.h>

#include "heartline.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    int x;
    int y;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.x << ", " << p.y << ")"; }

struct Segment {
    Pixel from;
    Pixel to;
};

// Traces the heart once into a fresh command file and keeps its lines.
class HeartLineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const hc::test::TempFolder folder("heartline_test");
        const fs::path file = folder / "heart.txt";
        RECinit(file.c_str());
        ASSERT_NE(RECfp, nullptr);
        drawHeartLine();
        RECend();
        ASSERT_FALSE(RECerr);
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
    }

    // The fields of line command `i`; fails the test if it is not one.
    static Segment segment(std::size_t i) {
        std::istringstream in(lines_.at(i));
        std::string word;
        Segment s{};
        in >> word >> s.from.x >> s.from.y >> s.to.x >> s.to.y;
        EXPECT_EQ(word, "line") << lines_[i];
        EXPECT_TRUE(in && in.peek() == EOF) << lines_[i];
        return s;
    }

    // Point i of the outline: where segment i starts (point 360 ends the last one).
    static Pixel point(int i) { return i < 360 ? segment(i).from : segment(359).to; }

    static std::vector<std::string> lines_;
};

std::vector<std::string> HeartLineTest::lines_;

TEST_F(HeartLineTest, WritesExactly360LineCommandsAndNothingElse) {
    ASSERT_EQ(lines_.size(), 360u);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string canonical = "line " + std::to_string(segment(i).from.x) + " " +
                                      std::to_string(segment(i).from.y) + " " + std::to_string(segment(i).to.x) + " " +
                                      std::to_string(segment(i).to.y);
        EXPECT_EQ(lines_[i], canonical);
    }
}

TEST_F(HeartLineTest, TellingSegmentsHaveTheirExactFields) {
    struct Case {
        int i;
        const char* line;
    };
    const Case cases[] = {
        {0, "line 512 684 517 684"},   {1, "line 517 684 522 684"},   {2, "line 522 684 528 683"},
        {89, "line 726 388 724 384"},  {90, "line 724 384 722 380"},  {179, "line 512 381 512 384"},
        {180, "line 512 384 512 381"}, {181, "line 512 381 512 379"}, {269, "line 302 380 300 384"},
        {270, "line 300 384 298 388"}, {358, "line 502 684 507 684"}, {359, "line 507 684 512 684"},
    };
    ASSERT_EQ(lines_.size(), 360u);
    for (const Case& c : cases) EXPECT_EQ(lines_[c.i], c.line) << "segment " << c.i;
}

TEST_F(HeartLineTest, SegmentsFormOneClosedChainWithoutZeroLengths) {
    ASSERT_EQ(lines_.size(), 360u);
    EXPECT_EQ(segment(0).from, (Pixel{512, 684}));
    EXPECT_EQ(segment(359).to, (Pixel{512, 684}));
    for (std::size_t i = 0; i < 360; ++i) {
        EXPECT_FALSE(segment(i).from == segment(i).to) << "segment " << i;
        if (i > 0) {
            EXPECT_EQ(segment(i).from, segment(i - 1).to) << "segment " << i;
        }
    }
}

TEST_F(HeartLineTest, CuspAndHorizontalCrossingsLieOnTheCentreLines) {
    ASSERT_EQ(lines_.size(), 360u);
    EXPECT_EQ(point(180), (Pixel{512, 384}));
    EXPECT_EQ(point(90), (Pixel{724, 384}));
    EXPECT_EQ(point(270), (Pixel{300, 384}));
}

TEST_F(HeartLineTest, OutlineIsTheMirrorOfItselfAboutTheVerticalAxis) {
    ASSERT_EQ(lines_.size(), 360u);
    for (int i = 0; i <= 360; ++i) {
        EXPECT_EQ(point(360 - i), (Pixel{1024 - point(i).x, point(i).y})) << "point " << i;
    }
}

TEST_F(HeartLineTest, BoundingBoxIsReachedByTheExpectedPoints) {
    ASSERT_EQ(lines_.size(), 360u);
    std::vector<int> right, left, top;
    int bottom = 0;
    for (int i = 0; i <= 360; ++i) {
        const Pixel p = point(i);
        EXPECT_TRUE(p.x >= 281 && p.x <= 743 && p.y >= 302 && p.y <= 684) << "point " << i;
        if (p.x == 743) right.push_back(i);
        if (p.x == 281) left.push_back(i);
        if (p.y == 302) top.push_back(i);
        bottom = std::max(bottom, p.y);
    }
    EXPECT_EQ(right, (std::vector<int>{68, 69, 70, 71, 72, 73}));
    EXPECT_EQ(left, (std::vector<int>{287, 288, 289, 290, 291, 292}));
    EXPECT_EQ(top, (std::vector<int>{131, 132, 133, 227, 228, 229}));
    EXPECT_EQ(bottom, 684);
}

// Every point is the curve's centre-relative position rounded half up. The
// tracer's own precision steps leave every position well clear of a half
// pixel, so an independent evaluation in long double must agree everywhere.
TEST_F(HeartLineTest, EveryPointIsTheCurveRoundedHalfUp) {
    ASSERT_EQ(lines_.size(), 360u);
    for (int i = 0; i <= 360; ++i) {
        const long double q = i * 3.14159265L / 180;
        const long double r = 300 * std::fabs(std::cos(q / 2));
        const Pixel expected{512 + static_cast<int>(std::floor(r * std::sin(q) + 0.5L)),
                             384 + static_cast<int>(std::floor(r * std::cos(q) + 0.5L))};
        EXPECT_EQ(point(i), expected) << "point " << i;
    }
}

}  // namespace
