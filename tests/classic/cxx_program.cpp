// The classic C program built as C++: the same calls, through classic.h's C++ side (initgraph's overload).
#include "c_program.c"
