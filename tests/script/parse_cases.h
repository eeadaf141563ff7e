// The parser's table of lines, good with their fields and bad with their messages, for its tests.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "command_p.h"

namespace scn::test {

struct GoodLine {
    std::string line;
    Op op;
    std::vector<std::int32_t> numbers;
    std::string text;
};

inline void PrintTo(const GoodLine& c, std::ostream* os) { *os << "'" << printable(c.line, 60) << "'"; }

struct BadLine {
    std::string line;
    std::string message;
};

inline void PrintTo(const BadLine& c, std::ostream* os) { *os << "'" << printable(c.line, 60) << "'"; }

inline std::vector<GoodLine> goodLines() {
    return {
        GoodLine{"initgraph 1024 768", Op::InitGraph, {1024, 768}, ""},
        GoodLine{"setbkcolor 16579836", Op::SetBkColor, {0xFCFCFC}, ""}, GoodLine{"setcolor 0", Op::SetColor, {0}, ""},
        GoodLine{"circle 512 384 300", Op::Circle, {512, 384, 300}, ""},
        GoodLine{"line -2147483648 0 2147483647 5", Op::Line, {INT32_MIN, 0, INT32_MAX, 5}, ""},
        GoodLine{"setfillcolor 16777215", Op::SetFillColor, {0xFFFFFF}, ""},
        GoodLine{"floodfillsurface -1 2 3", Op::FloodFillSurface, {-1, 2, 3}, ""},
        GoodLine{"fill 512 534 16579836 11010048", Op::Fill, {512, 534, 0xFCFCFC, 0xA80000}, ""},
        GoodLine{"setlinewidth 2147483647", Op::SetLineWidth, {INT32_MAX}, ""},
        GoodLine{"setfont 24 0 \xCB\xCE\xCC\xE5", Op::SetFont, {24, 0}, "\xCB\xCE\xCC\xE5"},
        GoodLine{"setfont 2048 9 DejaVu Sans Mono", Op::SetFont, {2048, 9}, "DejaVu Sans Mono"},
        GoodLine{"setfont 1 0 ", Op::SetFont, {1, 0}, ""},
        GoodLine{"outtextxy 2 2 hc27dem", Op::OutTextXY, {2, 2}, "hc27dem"},
        GoodLine{"outtextxy 1 2 ", Op::OutTextXY, {1, 2}, ""},
        GoodLine{"outtextxy 1 2  two  spaces ", Op::OutTextXY, {1, 2}, " two  spaces "},
        GoodLine{"outtextxy -5 -6 a\tb 7", Op::OutTextXY, {-5, -6}, "a\tb 7"},
        GoodLine{"saveimg hc27dem.png", Op::SaveImg, {}, "hc27dem.png"},
        GoodLine{"saveimg my picture.png", Op::SaveImg, {}, "my picture.png"},
        GoodLine{"saveimg  lead.png", Op::SaveImg, {}, " lead.png"},
        GoodLine{"fillellipse 5 6 0 0", Op::FillEllipse, {5, 6, 0, 0}, ""},
        GoodLine{"arc 1 2 -90 450 3", Op::Arc, {1, 2, -90, 450, 3}, ""},
        // Runs of spaces between integers, before the word and at the end.
        GoodLine{"  circle  1   -0 007  ", Op::Circle, {1, 0, 7}, ""},
        GoodLine{"outtextxy   3    4 x", Op::OutTextXY, {3, 4}, "x"},
        // Eight digits and more, leading zeros included, and -0 where only >= 0 is allowed.
        GoodLine{
            "line 99999999 -99999999 100000000 -100000000", Op::Line, {99999999, -99999999, 100000000, -100000000}, ""},
        GoodLine{"circle 000000001 -0000000002 0000000000000000000003", Op::Circle, {1, -2, 3}, ""},
        GoodLine{"setcolor 016777215", Op::SetColor, {0xFFFFFF}, ""},
        GoodLine{"circle 1 2 -0", Op::Circle, {1, 2, 0}, ""},
        // The shortest good lines, and fields that end where the line does.
        GoodLine{"saveimg a", Op::SaveImg, {}, "a"}, GoodLine{"fill 1 2 3 4", Op::Fill, {1, 2, 3, 4}, ""},
        GoodLine{"setcolor 7", Op::SetColor, {7}, ""}, GoodLine{"arc 1 2 3 4 5", Op::Arc, {1, 2, 3, 4, 5}, ""},
        GoodLine{"         setcolor 12345678", Op::SetColor, {12345678}, ""},
        // The drawing vocabulary beyond the heart's.
        GoodLine{"putpixel -3 4 16777215", Op::PutPixel, {-3, 4, 0xFFFFFF}, ""},
        GoodLine{"moveto 10 -20", Op::MoveTo, {10, -20}, ""},
        GoodLine{"moverel -2147483648 2147483647", Op::MoveRel, {INT32_MIN, INT32_MAX}, ""},
        GoodLine{"lineto 0 0", Op::LineTo, {0, 0}, ""}, GoodLine{"linerel 5 -6", Op::LineRel, {5, -6}, ""},
        GoodLine{"rectangle 30 20 -1 -2", Op::Rectangle, {30, 20, -1, -2}, ""},
        GoodLine{"bar 1 2 3 4", Op::Bar, {1, 2, 3, 4}, ""},
        GoodLine{"ellipse 50 40 -90 450 30 0", Op::Ellipse, {50, 40, -90, 450, 30, 0}, ""},
        GoodLine{"sector 5 6 0 90 2147483647 7", Op::Sector, {5, 6, 0, 90, INT32_MAX, 7}, ""},
        GoodLine{"pieslice 5 6 90 0 7", Op::PieSlice, {5, 6, 90, 0, 7}, ""},
        GoodLine{"setlinestyle 4 65535 3", Op::SetLineStyle, {4, 0xFFFF, 3}, ""},
        GoodLine{"setlinestyle 0 0 1", Op::SetLineStyle, {0, 0, 1}, ""},
        // The pattern is read for style 4 only: any other style takes any integer there.
        GoodLine{"setlinestyle 1 70000 2", Op::SetLineStyle, {1, 70000, 2}, ""},
        GoodLine{"setlinestyle 0 -5 1", Op::SetLineStyle, {0, -5, 1}, ""},
        GoodLine{"setlinestyle 3 2147483647 1", Op::SetLineStyle, {3, INT32_MAX, 1}, ""},
        GoodLine{"settextjustify 1 0", Op::SetTextJustify, {1, 0}, ""},
        GoodLine{"settextjustify 2 2  ", Op::SetTextJustify, {2, 2}, ""},
        GoodLine{"cleardevice", Op::ClearDevice, {}, ""}, GoodLine{"  cleardevice  ", Op::ClearDevice, {}, ""}};
}

// drawpoly and fillpoly: n, then the point list, which Command::points holds.
struct PolygonLine {
    std::string line;
    Op op;
    std::int32_t n;
    std::string points;                     // Command::points, exactly
    std::vector<std::int32_t> coordinates;  // what PointReader reads from it
};

inline void PrintTo(const PolygonLine& c, std::ostream* os) { *os << "'" << printable(c.line, 60) << "'"; }

inline std::vector<PolygonLine> polygonLines() {
    return {PolygonLine{"drawpoly 0", Op::DrawPoly, 0, "", {}},
            PolygonLine{"fillpoly 0   ", Op::FillPoly, 0, "   ", {}},
            PolygonLine{"drawpoly 1 -5 6", Op::DrawPoly, 1, " -5 6", {-5, 6}},
            PolygonLine{"drawpoly 3 0 0 10 0 5 8", Op::DrawPoly, 3, " 0 0 10 0 5 8", {0, 0, 10, 0, 5, 8}},
            PolygonLine{"fillpoly  2   1  2 3   4 ", Op::FillPoly, 2, "   1  2 3   4 ", {1, 2, 3, 4}},
            PolygonLine{"fillpoly 2 -2147483648 2147483647 000000000012 -0",
                        Op::FillPoly,
                        2,
                        " -2147483648 2147483647 000000000012 -0",
                        {INT32_MIN, INT32_MAX, 12, 0}},
            // The most points the parser keeps as numbers, and one more.
            PolygonLine{"fillpoly 8 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -16",
                        Op::FillPoly,
                        8,
                        " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -16",
                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -16}},
            PolygonLine{"drawpoly 9 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
                        Op::DrawPoly,
                        9,
                        " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18",
                        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}}};
}

inline std::vector<BadLine> unknownCommands() {
    return {
        BadLine{"foo 1 2", "unknown command 'foo'"}, BadLine{"frobnicate 1", "unknown command 'frobnicate'"},
        BadLine{"\x1B[2J", "unknown command '\\x1B[2J'"},
        BadLine{std::string(100, 'w'), "unknown command '" + std::string(40, 'w') + "...'"},
        // As long as a command word, and one byte off it: first, last, in the middle.
        BadLine{"lin 1 2 3 4", "unknown command 'lin'; did you mean 'line'?"},
        BadLine{"kine 1 2 3 4", "unknown command 'kine'; did you mean 'line'?"},
        BadLine{"setcolou 1", "unknown command 'setcolou'; did you mean 'setcolor'?"},
        BadLine{"setlinewidtH 1", "unknown command 'setlinewidtH'; command words are lower case: 'setlinewidth'"},
        BadLine{"floodfillsurfacf 1 2 3", "unknown command 'floodfillsurfacf'; did you mean 'floodfillsurface'?"},
        BadLine{"floodfilLsurface 1 2 3",
                "unknown command 'floodfilLsurface'; command words are lower case: 'floodfillsurface'"},
        BadLine{"saveimgx a.png", "unknown command 'saveimgx'; did you mean 'saveimg'?"},
        // Words that share a length with others and differ in one byte.
        BadLine{"bat 1 2 3 4", "unknown command 'bat'; did you mean 'bar'?"},
        BadLine{"sectors 1 2 3 4 5 6", "unknown command 'sectors'; did you mean 'sector'?"},
        BadLine{"sextor 1 2 3 4 5 6", "unknown command 'sextor'; did you mean 'sector'?"},
        BadLine{"pieslise 1 2 3 4 5", "unknown command 'pieslise'; did you mean 'pieslice'?"},
        BadLine{"fillpolx 0", "unknown command 'fillpolx'; did you mean 'fillpoly'?"},
        BadLine{"setlinestylE 0 0 1", "unknown command 'setlinestylE'; command words are lower case: 'setlinestyle'"},
        BadLine{"settextjustifY 0 0",
                "unknown command 'settextjustifY'; command words are lower case: 'settextjustify'"},
        BadLine{"clearDevice", "unknown command 'clearDevice'; command words are lower case: 'cleardevice'"},
        BadLine{"ellipsf 1 2 3 4 5 6", "unknown command 'ellipsf'; did you mean 'ellipse'?"},
        BadLine{"        ", "unknown command ''"}};
}

// The nearest command word when one is close, and capitals named as such.
inline std::vector<BadLine> nearMisses() {
    return {BadLine{"cirle 1 2 3", "unknown command 'cirle'; did you mean 'circle'?"},
            BadLine{"cirlce 1 2 3", "unknown command 'cirlce'; did you mean 'circle'?"},
            BadLine{"circles 1 2 3", "unknown command 'circles'; did you mean 'circle'?"},
            BadLine{"outtext 1 2 hi", "unknown command 'outtext'; did you mean 'outtextxy'?"},
            BadLine{"setfillcolour 1", "unknown command 'setfillcolour'; did you mean 'setfillcolor'?"},
            BadLine{"Circle 1 2 3", "unknown command 'Circle'; command words are lower case: 'circle'"},
            BadLine{"SETCOLOR 1", "unknown command 'SETCOLOR'; command words are lower case: 'setcolor'"},
            // Too far from every word to guess, however near in length.
            BadLine{"text 1 2 hi", "unknown command 'text'"}, BadLine{"floodfill 1 2 3", "unknown command 'floodfill'"},
            // A byte-order mark past the file's start is invisible in a terminal.
            BadLine{"\xEF\xBB\xBFinitgraph 4 4",
                    "unknown command '\xEF\xBB\xBFinitgraph'; the line starts with a UTF-8 byte-order mark, "
                    "which only the file's start may have"}};
}

// A tab before the text field is named, instead of the count or field it spoils.
inline std::vector<BadLine> tabs() {
    return {BadLine{"circle 1\t2 3", "a tab at column 9: fields are separated by spaces, not tabs"},
            BadLine{"\tcircle 1 2 3", "a tab at column 1: fields are separated by spaces, not tabs"},
            BadLine{"line\t1 2 3 4", "a tab at column 5: fields are separated by spaces, not tabs"},
            BadLine{"setcolor 1\t", "a tab at column 11: fields are separated by spaces, not tabs"},
            BadLine{"outtextxy 1\t2 hi", "a tab at column 12: fields are separated by spaces, not tabs"},
            BadLine{"setfont 24\t0 Sans", "a tab at column 11: fields are separated by spaces, not tabs"},
            // A tab in the text is the text's; and no command word before it, no command.
            BadLine{"outtextxy 1 x a\tb", "'y' is not an integer: 'x'"},
            BadLine{"foo\tbar 1", "unknown command 'foo\\x09bar'"}, BadLine{" \t", "unknown command '\\x09'"},
            BadLine{"\t\t", "unknown command '\\x09\\x09'"}};
}

// Colours written in hex, as a web page or C source would have them.
inline std::vector<BadLine> hexColours() {
    return {BadLine{"setcolor 0xFF0000", "'c' must be a decimal colour: write 16711680 for 0xFF0000"},
            BadLine{"setbkcolor #fcfcfc", "'c' must be a decimal colour: write 16579836 for #fcfcfc"},
            BadLine{"fill 1 2 0X00a800 #A80000", "'cr' must be a decimal colour: write 43008 for 0X00a800"},
            BadLine{"setcolor 0x1000000", "'c' must be a decimal colour 0..16777215, and '0x1000000' is past 0xFFFFFF"},
            BadLine{"setcolor #FFFFFFFFFFFFFFFFFFFF",
                    "'c' must be a decimal colour 0..16777215, and '#FFFFFFFFFFFFFFFFFFFF' is past 0xFFFFFF"},
            BadLine{"setcolor 0x", "'c' is not an integer: '0x'"},
            BadLine{"setcolor #", "'c' is not an integer: '#'"},
            BadLine{"setcolor 0xFFG", "'c' is not an integer: '0xFFG'"},
            BadLine{"setcolor -0x1", "'c' is not an integer: '-0x1'"}};
}

inline std::vector<BadLine> fieldCounts() {
    return {BadLine{"circle 1 2", "'circle' takes 3 numbers, got 2"},
            BadLine{"circle 1 2 3 4", "'circle' takes 3 numbers, got 4"},
            BadLine{"circle 1 2 x 4", "'circle' takes 3 numbers, got 4"},
            BadLine{"setcolor", "'setcolor' takes 1 number, got 0"},
            BadLine{"arc 1 2 3 4 5 6 7", "'arc' takes 5 numbers, got 7"},
            BadLine{"setfont 24", "'setfont' takes 2 numbers and a face name, got 1"},
            BadLine{"setfont 24 0", "'setfont' takes 2 numbers and a face name, got no face name"},
            BadLine{"outtextxy 1 2", "'outtextxy' takes 2 numbers and a text, got no text"},
            BadLine{"outtextxy", "'outtextxy' takes 2 numbers and a text, got 0"},
            BadLine{"saveimg", "'saveimg' takes a file name, got none"},
            BadLine{"ellipse 1 2 3 4 5", "'ellipse' takes 6 numbers, got 5"},
            BadLine{"sector 1 2 3 4 5 6 7", "'sector' takes 6 numbers, got 7"},
            BadLine{"pieslice 1 2 3 4 5 6", "'pieslice' takes 5 numbers, got 6"},
            BadLine{"moveto 1", "'moveto' takes 2 numbers, got 1"},
            BadLine{"rectangle 1 2 3", "'rectangle' takes 4 numbers, got 3"},
            BadLine{"cleardevice 0", "'cleardevice' takes no numbers, got 1"},
            BadLine{"setlinestyle 1 2", "'setlinestyle' takes 3 numbers, got 2"},
            // A polygon's n says how many numbers follow it.
            BadLine{"drawpoly", "'drawpoly' takes n and then 2n numbers, got none"},
            BadLine{"drawpoly   ", "'drawpoly' takes n and then 2n numbers, got none"},
            BadLine{"drawpoly 2 1 2 3", "'drawpoly' with n = 2 takes 5 numbers, got 4"},
            BadLine{"fillpoly 1 1 2 3", "'fillpoly' with n = 1 takes 3 numbers, got 4"},
            BadLine{"fillpoly 0 7", "'fillpoly' with n = 0 takes 1 number, got 2"},
            BadLine{"drawpoly 2000000000 1 2", "'drawpoly' with n = 2000000000 takes 4000000001 numbers, got 3"},
            BadLine{"drawpoly 1 2\t3", "a tab at column 13: fields are separated by spaces, not tabs"}};
}

inline std::vector<BadLine> notIntegers() {
    return {BadLine{"line 12a 0 1 1", "'x1' is not an integer: '12a'"},
            BadLine{"line 1 2 3 +4", "'y2' is not an integer: '+4'"},
            BadLine{"circle 1 2 -", "'r' is not an integer: '-'"},
            BadLine{"circle 1 2 0x10", "'r' is not an integer: '0x10'"},
            BadLine{"initgraph 1e3 5", "'w' is not an integer: '1e3'"},
            BadLine{"outtextxy 1 x hi", "'y' is not an integer: 'x'"},
            BadLine{"circle 1 2 3\r", "'r' is not an integer: '3\\x0D'"},
            BadLine{"circle 2147483648 0 1", "'x' does not fit in 32 bits: '2147483648'"},
            BadLine{"circle 0 -2147483649 1", "'y' does not fit in 32 bits: '-2147483649'"},
            BadLine{"circle 0 0 99999999999999999999999", "'r' does not fit in 32 bits: '99999999999999999999999'"},
            BadLine{"line 1 2 3 4x", "'y2' is not an integer: '4x'"},
            BadLine{std::string("circle 1 2 3\0", 13), "'r' is not an integer: '3\\x00'"},
            BadLine{"circle 12345678a 2 3", "'x' is not an integer: '12345678a'"},
            BadLine{"circle 123456789a 2 3", "'x' is not an integer: '123456789a'"},
            BadLine{"setcolor --1", "'c' is not an integer: '--1'"},
            BadLine{"setcolor -", "'c' is not an integer: '-'"},
            BadLine{"drawpoly x 1 2", "'n' is not an integer: 'x'"},
            BadLine{"drawpoly 2 1 2 3 y", "'y2' is not an integer: 'y'"},
            BadLine{"fillpoly 3 0 0 1 1 2147483648 2", "'x3' does not fit in 32 bits: '2147483648'"},
            BadLine{"drawpoly 4294967298 1 2", "'n' does not fit in 32 bits: '4294967298'"},
            BadLine{"putpixel 1 2 0x10", "'cr' must be a decimal colour: write 16 for 0x10"}};
}

inline std::vector<BadLine> outOfRange() {
    return {BadLine{"circle 1 2 -1", "'r' must be >= 0, got -1"},
            BadLine{"arc 1 2 3 4 -5", "'r' must be >= 0, got -5"},
            BadLine{"fillellipse 1 2 -3 4", "'xr' must be >= 0, got -3"},
            BadLine{"fillellipse 1 2 3 -4", "'yr' must be >= 0, got -4"},
            BadLine{"setcolor 16777216", "'c' must be a colour 0..0xFFFFFF, got 16777216"},
            BadLine{"setbkcolor -1", "'c' must be a colour 0..0xFFFFFF, got -1"},
            BadLine{"setfillcolor -2147483648", "'c' must be a colour 0..0xFFFFFF, got -2147483648"},
            BadLine{"floodfillsurface 1 2 -5", "'cr' must be a colour 0..0xFFFFFF, got -5"},
            BadLine{"fill 1 2 3 16777216", "'newcr' must be a colour 0..0xFFFFFF, got 16777216"},
            BadLine{"setlinewidth 0", "'w' must be >= 1, got 0"},
            BadLine{"setfont 0 0 Sans", "'h' must be 1..2048, got 0"},
            BadLine{"setfont 2049 0 Sans", "'h' must be 1..2048, got 2049"},
            BadLine{"setfont 24 -1 Sans", "'d' must be >= 0, got -1"},
            BadLine{"saveimg ", "'saveimg' needs a file name, got an empty one"},
            BadLine{"setcolor 016777216", "'c' must be a colour 0..0xFFFFFF, got 16777216"},
            BadLine{"setcolor 99999999", "'c' must be a colour 0..0xFFFFFF, got 99999999"},
            BadLine{"setcolor -0000000001", "'c' must be a colour 0..0xFFFFFF, got -1"},
            BadLine{"fillellipse 1 2 3 -0000000004", "'yr' must be >= 0, got -4"},
            BadLine{"setlinewidth -0", "'w' must be >= 1, got 0"},
            BadLine{"putpixel 0 0 16777216", "'cr' must be a colour 0..0xFFFFFF, got 16777216"},
            BadLine{"ellipse 1 2 3 4 -5 6", "'xr' must be >= 0, got -5"},
            BadLine{"sector 1 2 3 4 5 -6", "'yr' must be >= 0, got -6"},
            BadLine{"pieslice 1 2 3 4 -1", "'r' must be >= 0, got -1"},
            BadLine{"drawpoly -1", "'n' must be >= 0, got -1"},
            BadLine{"fillpoly -2 1 2", "'n' must be >= 0, got -2"},
            BadLine{"setlinestyle 5 0 1", "'style' must be 0..4, got 5"},
            BadLine{"setlinestyle -1 0 1", "'style' must be 0..4, got -1"},
            BadLine{"setlinestyle 4 65536 1", "'pattern' must be 0..65535, got 65536"},
            BadLine{"setlinestyle 4 -1 1", "'pattern' must be 0..65535, got -1"},
            BadLine{"setlinestyle 0 0 0", "'w' must be >= 1, got 0"},
            BadLine{"setlinestyle 2 99999 0", "'w' must be >= 1, got 0"},
            BadLine{"settextjustify 3 0", "'h' must be 0..2, got 3"},
            BadLine{"settextjustify 0 -1", "'v' must be 0..2, got -1"}};
}

// The field count is judged before any field, and the fields in line order.
inline std::vector<BadLine> firstFaultFirst() {
    return {BadLine{"circle -1 2", "'circle' takes 3 numbers, got 2"},
            BadLine{"circle x 2 -1 4", "'circle' takes 3 numbers, got 4"},
            BadLine{"fillellipse 1 2 -3 x", "'xr' must be >= 0, got -3"},
            BadLine{"fillellipse 1 2 x -3", "'xr' is not an integer: 'x'"},
            BadLine{"fill 1 2 -1 99999999999", "'cr' must be a colour 0..0xFFFFFF, got -1"},
            BadLine{"drawpoly -1 x", "'n' must be >= 0, got -1"},
            BadLine{"drawpoly 1 x", "'drawpoly' with n = 1 takes 3 numbers, got 2"},
            BadLine{"fillpoly 2 x 1 99999999999 y", "'x1' is not an integer: 'x'"},
            BadLine{"setlinestyle 9 70000 0", "'style' must be 0..4, got 9"},
            BadLine{"setlinestyle 4 70000 0", "'pattern' must be 0..65535, got 70000"}};
}

// Every bad line above, for the tests that take them all.
inline std::vector<BadLine> allBadLines() {
    std::vector<BadLine> all;
    for (auto group :
         {unknownCommands, nearMisses, tabs, hexColours, fieldCounts, notIntegers, outOfRange, firstFaultFirst}) {
        const std::vector<BadLine> lines = group();
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

}  // namespace scn::test
