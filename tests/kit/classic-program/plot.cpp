// plot, built as C++: the same classic program through classic.h's C++ side.
#include "plot.c"
