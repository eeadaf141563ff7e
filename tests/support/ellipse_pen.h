// Test support: whether a pixel lies within w/2 of an ellipse, decided exactly, independent of viewer/raster.
#pragma once

#include <cstdint>

namespace scn::test {

// Relative to the centre, for the ellipse E: x^2/rx^2 + y^2/ry^2 = 1 with
// rx, ry > 0, and a pen of width w > 0 (half-width w/2).

// The sign of dist((x, y), E) - w/2: -1 nearer, 0 exactly w/2 away (a tie,
// which the wide pen paints), 1 farther. Exact for coordinates and radii in
// int32: the circle of radius w/2 around the point is cut with E by
// eliminating y (x for a point on the x axis), and the quartic in x whose
// real roots are their common points is examined in rational arithmetic
// (GMP): its real roots by Sturm sequences, their multiplicities by a
// square-free factorisation (an odd one is a crossing, an even one a
// touch), and which side of the circle the rest of E lies on by a point of
// E off it. Slow: tens of microseconds.
int ellipsePenSide(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry, std::int64_t w);

// Whether the wide pen's band holds the pixel: ellipsePenSide(...) <= 0.
// Quick for radii and coordinates up to 2^20: a distance found in double
// (Newton's method on the nearest point's Lagrange parameter) decides when
// it lies more than 2^-20 from w/2, a margin some 10^6 times its error
// there; nearer, and for larger values, ellipsePenSide decides.
bool withinEllipsePen(std::int64_t x, std::int64_t y, std::int64_t rx, std::int64_t ry, std::int64_t w);

}  // namespace scn::test
