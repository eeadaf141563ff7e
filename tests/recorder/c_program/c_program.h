/* The parts of the C program, each in a file of its own (c_program/). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void recordFirstHalfInC(void);
void recordSecondHalfInC(void);
/* From C++: the state the C files use must be the C++ inline variables themselves. */
void recordOneLineInCxx(void);

#ifdef __cplusplus
}
#endif
