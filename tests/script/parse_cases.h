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
        GoodLine{"settextjustify 1 0", Op::SetTextJustify, {1, 0}, ""},
        GoodLine{"settextjustify 2 2  ", Op::SetTextJustify, {2, 2}, ""},
        GoodLine{"cleardevice", Op::ClearDevice, {}, ""}, GoodLine{"  cleardevice  ", Op::ClearDevice, {}, ""},
        // Fill patterns, the border fill, bars with depth, the write mode and images.
        GoodLine{"setfillstyle 12 16579836", Op::SetFillStyle, {12, 0xFCFCFC}, ""},
        GoodLine{"setfillstyle 0 0", Op::SetFillStyle, {0, 0}, ""},
        // Nine fields: the last three are kept past Command::numbers.
        GoodLine{"setfillpattern 170 85 170 85 170 85 1 254 43008",
                 Op::SetFillPattern,
                 {170, 85, 170, 85, 170, 85, 1, 254, 0x00A800},
                 ""},
        GoodLine{
            "setfillpattern 0 0 0 0 0 0 0 255 16777215", Op::SetFillPattern, {0, 0, 0, 0, 0, 0, 0, 255, 0xFFFFFF}, ""},
        GoodLine{"setfillpattern  000000255 0 0 0 0 0 0 0 0 ", Op::SetFillPattern, {255, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
        GoodLine{"floodfill -10 20 16579836", Op::FloodFill, {-10, 20, 0xFCFCFC}, ""},
        GoodLine{"bar3d 30 20 -1 -2 0 -7", Op::Bar3d, {30, 20, -1, -2, 0, -7}, ""},
        GoodLine{"bar3d 1 2 3 4 2147483647 1", Op::Bar3d, {1, 2, 3, 4, INT32_MAX, 1}, ""},
        GoodLine{"setwritemode 1", Op::SetWriteMode, {1}, ""}, GoodLine{"setwritemode 0", Op::SetWriteMode, {0}, ""},
        GoodLine{"getimage 1023 0 0 -5 9", Op::GetImage, {1023, 0, 0, -5, 9}, ""},
        GoodLine{"putimage -3 4 0 4", Op::PutImage, {-3, 4, 0, 4}, ""},

        // Animation: a frame at each delay, all of them saved by saveanim.
        GoodLine{"delay 50", Op::Delay, {50}, ""}, GoodLine{"delay 0", Op::Delay, {0}, ""},
        GoodLine{"delay 60000", Op::Delay, {60000}, ""}, GoodLine{"  delay  -0  ", Op::Delay, {0}, ""},
        GoodLine{"saveanim ball.png", Op::SaveAnim, {}, "ball.png"},
        GoodLine{"saveanim my ball.apng", Op::SaveAnim, {}, "my ball.apng"},
        GoodLine{"saveanim  lead.png", Op::SaveAnim, {}, " lead.png"},
        // Text at the current position, and turned text: any angle, taken modulo 360 when drawn.
        GoodLine{"outtext hc27dem", Op::OutText, {}, "hc27dem"}, GoodLine{"outtext ", Op::OutText, {}, ""},
        GoodLine{"outtext  1 2 x ", Op::OutText, {}, " 1 2 x "},
        GoodLine{"outtext \xCB\xCE\xCC\xE5", Op::OutText, {}, "\xCB\xCE\xCC\xE5"},
        GoodLine{"settextangle 90", Op::SetTextAngle, {90}, ""},
        GoodLine{"settextangle -2147483648", Op::SetTextAngle, {INT32_MIN}, ""},
        GoodLine{"settextangle 725  ", Op::SetTextAngle, {725}, ""}};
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
        // The words of the fill patterns, the border fill, bar3d, the write mode and images.
        BadLine{"setfillstyl 1 2", "unknown command 'setfillstyl'; did you mean 'setfillstyle'?"},
        BadLine{"setfillpatern 1 2 3 4 5 6 7 8 9", "unknown command 'setfillpatern'; did you mean 'setfillpattern'?"},
        BadLine{"setfillPattern 0 0 0 0 0 0 0 0 0",
                "unknown command 'setfillPattern'; command words are lower case: 'setfillpattern'"},
        BadLine{"floodfil 1 2 3", "unknown command 'floodfil'; did you mean 'floodfill'?"},
        BadLine{"floodfilll 1 2 3", "unknown command 'floodfilll'; did you mean 'floodfill'?"},
        BadLine{"bar3D 1 2 3 4 5 6", "unknown command 'bar3D'; command words are lower case: 'bar3d'"},
        BadLine{"bar4d 1 2 3 4 5 6", "unknown command 'bar4d'; did you mean 'bar3d'?"},
        BadLine{"setwritemod 1", "unknown command 'setwritemod'; did you mean 'setwritemode'?"},
        BadLine{"getimag 1 2 3 4 5", "unknown command 'getimag'; did you mean 'getimage'?"},
        BadLine{"putimagf 1 2 3 4", "unknown command 'putimagf'; did you mean 'putimage'?"},
        BadLine{"setimage 1 2 3 4", "unknown command 'setimage'; did you mean 'getimage'?"},
        BadLine{"dalay 50", "unknown command 'dalay'; did you mean 'delay'?"},
        BadLine{"Delay 50", "unknown command 'Delay'; command words are lower case: 'delay'"},
        BadLine{"saveamin a.png", "unknown command 'saveamin'; did you mean 'saveanim'?"},
        BadLine{"        ", "unknown command ''"}};
}

// The nearest command word when one is close, and capitals named as such.
inline std::vector<BadLine> nearMisses() {
    return {BadLine{"cirle 1 2 3", "unknown command 'cirle'; did you mean 'circle'?"},
            BadLine{"cirlce 1 2 3", "unknown command 'cirlce'; did you mean 'circle'?"},
            BadLine{"circles 1 2 3", "unknown command 'circles'; did you mean 'circle'?"},
            BadLine{"outtextyx 1 2 hi", "unknown command 'outtextyx'; did you mean 'outtextxy'?"},
            BadLine{"outtex hi", "unknown command 'outtex'; did you mean 'outtext'?"},
            BadLine{"settextangel 90", "unknown command 'settextangel'; did you mean 'settextangle'?"},
            BadLine{"setfillcolour 1", "unknown command 'setfillcolour'; did you mean 'setfillcolor'?"},
            BadLine{"Circle 1 2 3", "unknown command 'Circle'; command words are lower case: 'circle'"},
            BadLine{"SETCOLOR 1", "unknown command 'SETCOLOR'; command words are lower case: 'setcolor'"},
            // Too far from every word to guess, however near in length.
            BadLine{"text 1 2 hi", "unknown command 'text'"}, BadLine{"fillflood 1 2 3", "unknown command 'fillflood'"},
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
            BadLine{"settextangle\t90", "a tab at column 13: fields are separated by spaces, not tabs"},
            BadLine{"setfont 24\t0 Sans", "a tab at column 11: fields are separated by spaces, not tabs"},
            // A tab in the text is the text's; and no command word before it, no command.
            BadLine{"outtextxy 1 x a\tb", "'y' is not an integer: 'x'"},
            BadLine{"foo\tbar 1", "unknown command 'foo\\x09bar'"}, BadLine{" \t", "unknown command '\\x09'"},
            BadLine{"\t\t", "unknown command '\\x09\\x09'"}};
}

// Colours written in hex, as a web page or C source would have them.
inline std::vector<BadLine> hexColours() {
    return {
        BadLine{"setcolor 0xFF0000", "'c' must be a decimal colour: write 16711680 for 0xFF0000"},
        BadLine{"setbkcolor #fcfcfc", "'c' must be a decimal colour: write 16579836 for #fcfcfc"},
        BadLine{"fill 1 2 0X00a800 #A80000", "'cr' must be a decimal colour: write 43008 for 0X00a800"},
        BadLine{"setcolor 0x1000000", "'c' must be a decimal colour 0..16777215, and '0x1000000' is past 0xFFFFFF"},
        BadLine{"setcolor #FFFFFFFFFFFFFFFFFFFF",
                "'c' must be a decimal colour 0..16777215, and '#FFFFFFFFFFFFFFFFFFFF' is past 0xFFFFFF"},
        BadLine{"setcolor 0x", "'c' is not an integer: '0x'"}, BadLine{"setcolor #", "'c' is not an integer: '#'"},
        BadLine{"setcolor 0xFFG", "'c' is not an integer: '0xFFG'"},
        BadLine{"setcolor -0x1", "'c' is not an integer: '-0x1'"},
        BadLine{"setfillstyle 1 0xA80000", "'colour' must be a decimal colour: write 11010048 for 0xA80000"},
        // A fill pattern's bytes, as C source writes them.
        BadLine{"setfillpattern 0x55 0xAA 0 0 0 0 0 0 1", "'b0' must be a decimal byte: write 85 for 0x55"},
        BadLine{"setfillpattern 1 2 3 4 5 6 7 0X1ff 1", "'b7' must be a decimal byte 0..255, and '0X1ff' is past 0xFF"},
        BadLine{"setfillpattern #55 0 0 0 0 0 0 0 1", "'b0' is not an integer: '#55'"},
        BadLine{"setfillpattern 1 2 3 4 5 6 7 8 #00FF00",
                "'colour' must be a decimal colour: write 65280 for #00FF00"}};
}

// Commas between fields, as a call's arguments have them, are named instead
// of the count or the field they spoil; a comma in a text is the text's.
inline std::vector<BadLine> commas() {
    return {BadLine{"line 1,2,3,4", "a comma at column 7: fields are separated by spaces, not commas"},
            BadLine{"line 1, 2, 3, 4", "a comma at column 7: fields are separated by spaces, not commas"},
            BadLine{"circle 10 10 5,", "a comma at column 15: fields are separated by spaces, not commas"},
            BadLine{"outtextxy 1,2 hi", "a comma at column 12: fields are separated by spaces, not commas"},
            BadLine{"setfont 24,0 Sans", "a comma at column 11: fields are separated by spaces, not commas"},
            BadLine{"drawpoly 2 0,0 5,5", "a comma at column 13: fields are separated by spaces, not commas"},
            BadLine{"outtextxy 1 x a,b", "'y' is not an integer: 'x'"},
            BadLine{"line,1 2 3 4", "unknown command 'line,1'"},
            // A tab is named first.
            BadLine{"line 1,2\t3 4", "a tab at column 9: fields are separated by spaces, not tabs"}};
}

// Any other integer field written in hex: its decimal value, and the
// field's rule when that value breaks it.
inline std::vector<BadLine> hexIntegers() {
    return {BadLine{"setlinestyle 4 0xFFFF 1", "'pattern' must be decimal: write 65535 for 0xFFFF"},
            BadLine{"circle 0x10 0X1f 0", "'x' must be decimal: write 16 for 0x10"},
            BadLine{"line -0x80000000 0 0 0", "'x1' must be decimal: write -2147483648 for -0x80000000"},
            BadLine{"setlinestyle 4 0x10000 1", "'pattern' must be 0..65535, written in decimal: 0x10000 is 65536"},
            BadLine{"circle 0 0 -0x5", "'r' must be >= 0, written in decimal: -0x5 is -5"},
            BadLine{"circle 0x80000000 0 1", "'x' must be decimal, and 0x80000000 does not fit in 32 bits"},
            BadLine{"circle -0x80000001 0 1", "'x' must be decimal, and -0x80000001 does not fit in 32 bits"},
            BadLine{"circle 0x1FFFFFFFFFFFFFFFFFFFF 0 1",
                    "'x' must be decimal, and 0x1FFFFFFFFFFFFFFFFFFFF does not fit in 32 bits"},
            BadLine{"drawpoly 1 0x8 2", "'x1' must be decimal: write 8 for 0x8"},
            BadLine{"circle 0xZZ 0 1", "'x' is not an integer: '0xZZ'"},
            BadLine{"circle #10 0 1", "'x' is not an integer: '#10'"}};
}

inline std::vector<BadLine> fieldCounts() {
    return {
        BadLine{"circle 1 2", "'circle' takes 3 numbers, got 2"},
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
        BadLine{"outtext", "'outtext' takes a text, got none"},
        BadLine{"settextangle", "'settextangle' takes 1 number, got 0"},
        BadLine{"settextangle 90 1", "'settextangle' takes 1 number, got 2"},
        // A polygon's n says how many numbers follow it.
        BadLine{"drawpoly", "'drawpoly' takes n and then 2n numbers, got none"},
        BadLine{"drawpoly   ", "'drawpoly' takes n and then 2n numbers, got none"},
        BadLine{"drawpoly 2 1 2 3", "'drawpoly' with n = 2 takes 5 numbers, got 4"},
        BadLine{"fillpoly 1 1 2 3", "'fillpoly' with n = 1 takes 3 numbers, got 4"},
        BadLine{"fillpoly 0 7", "'fillpoly' with n = 0 takes 1 number, got 2"},
        BadLine{"drawpoly 2000000000 1 2", "'drawpoly' with n = 2000000000 takes 4000000001 numbers, got 3"},
        BadLine{"drawpoly 1 2\t3", "a tab at column 13: fields are separated by spaces, not tabs"},
        BadLine{"setfillstyle 1", "'setfillstyle' takes 2 numbers, got 1"},
        BadLine{"setfillpattern 1 2 3 4 5 6 7 8", "'setfillpattern' takes 9 numbers, got 8"},
        BadLine{"setfillpattern 1 2 3 4 5 6 7 8 9 10", "'setfillpattern' takes 9 numbers, got 10"},
        BadLine{"floodfill 1 2", "'floodfill' takes 3 numbers, got 2"},
        BadLine{"bar3d 1 2 3 4 5", "'bar3d' takes 6 numbers, got 5"},
        BadLine{"setwritemode", "'setwritemode' takes 1 number, got 0"},
        BadLine{"getimage 1 2 3 4 5 6", "'getimage' takes 5 numbers, got 6"},
        BadLine{"putimage 1 2 3", "'putimage' takes 4 numbers, got 3"},
        BadLine{"setfillpattern 1 2 3 4 5 6 7\t8 9", "a tab at column 29: fields are separated by spaces, not tabs"},
        BadLine{"delay", "'delay' takes 1 number, got 0"}, BadLine{"delay 50 50", "'delay' takes 1 number, got 2"},
        BadLine{"saveanim", "'saveanim' takes a file name, got none"}};
}

inline std::vector<BadLine> notIntegers() {
    return {BadLine{"line 12a 0 1 1", "'x1' is not an integer: '12a'"},
            BadLine{"line 1 2 3 +4", "'y2' is not an integer: '+4'"},
            BadLine{"circle 1 2 -", "'r' is not an integer: '-'"},
            BadLine{"circle 1 2 0x", "'r' is not an integer: '0x'"},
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
            BadLine{"putpixel 1 2 0x10", "'cr' must be a decimal colour: write 16 for 0x10"},
            BadLine{"settextangle 90.5", "'deg' is not an integer: '90.5'"},
            BadLine{"settextangle 4294967296", "'deg' does not fit in 32 bits: '4294967296'"}};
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
            BadLine{"setlinestyle 0 0 0", "'width' must be >= 1, got 0"},
            BadLine{"settextjustify 3 0", "'h' must be 0..2, got 3"},
            BadLine{"settextjustify 0 -1", "'v' must be 0..2, got -1"},
            BadLine{"setfillstyle 13 0", "'pattern' must be 0..12, got 13"},
            BadLine{"setfillstyle -1 0", "'pattern' must be 0..12, got -1"},
            BadLine{"setfillstyle 1 16777216", "'colour' must be a colour 0..0xFFFFFF, got 16777216"},
            BadLine{"setfillpattern 1 2 3 4 5 6 7 256 0", "'b7' must be 0..255, got 256"},
            BadLine{"setfillpattern 1 2 3 4 5 6 -1 8 0", "'b6' must be 0..255, got -1"},
            BadLine{"setfillpattern 0 0 0 0 0 0 0 0 -1", "'colour' must be a colour 0..0xFFFFFF, got -1"},
            BadLine{"floodfill 1 2 -1", "'border' must be a colour 0..0xFFFFFF, got -1"},
            BadLine{"bar3d 1 2 3 4 -1 0", "'depth' must be >= 0, got -1"},
            BadLine{"setwritemode 2", "'mode' must be 0..1, got 2"},
            BadLine{"setwritemode -1", "'mode' must be 0..1, got -1"},
            BadLine{"getimage 1024 0 0 1 1", "'id' must be 0..1023, got 1024"},
            BadLine{"putimage 0 0 -1 0", "'id' must be 0..1023, got -1"},
            BadLine{"putimage 0 0 0 5", "'op' must be 0..4, got 5"},
            BadLine{"delay 60001", "'ms' must be 0..60000, got 60001"},
            BadLine{"delay -1", "'ms' must be 0..60000, got -1"},
            BadLine{"delay 99999999", "'ms' must be 0..60000, got 99999999"},
            BadLine{"delay 5s", "'ms' is not an integer: '5s'"},
            BadLine{"saveanim ", "'saveanim' needs a file name, got an empty one"}};
}

// A NUL byte in a text field would cut a file or face name short where the
// system reads it: named at its column, wherever it is in the text.
inline std::vector<BadLine> nulBytes() {
    using namespace std::string_literals;
    return {
        BadLine{"saveimg notes.txt\0.png"s, "a NUL byte at column 18, in the file name: no text field may hold one"},
        BadLine{"saveimg a\0.png"s, "a NUL byte at column 10, in the file name: no text field may hold one"},
        BadLine{"saveimg \0"s, "a NUL byte at column 9, in the file name: no text field may hold one"},
        BadLine{"saveanim ball\0.png"s, "a NUL byte at column 14, in the file name: no text field may hold one"},
        BadLine{"setfont 24 0 Sans\0Mono"s, "a NUL byte at column 18, in the face name: no text field may hold one"},
        BadLine{"outtextxy 1 2 \0"s, "a NUL byte at column 15, in the text: no text field may hold one"},
        BadLine{"  outtextxy 1   2 a b\0\0"s, "a NUL byte at column 22, in the text: no text field may hold one"},
        // Fields before the text are judged first.
        BadLine{"outtextxy 1 x \0"s, "'y' is not an integer: 'x'"}};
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
            BadLine{"setfillpattern 1 2 3 4 5 6 7 999 x", "'b7' must be 0..255, got 999"}};
}

// Every bad line above, for the tests that take them all.
inline std::vector<BadLine> allBadLines() {
    std::vector<BadLine> all;
    for (auto group : {unknownCommands, nearMisses, tabs, hexColours, fieldCounts, notIntegers, outOfRange, nulBytes,
                       firstFaultFirst}) {
        const std::vector<BadLine> lines = group();
        all.insert(all.end(), lines.begin(), lines.end());
    }
    return all;
}

}  // namespace scn::test
