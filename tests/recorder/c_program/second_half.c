/* The second half of every call, recorded from another C file. */
#include "../every_call.h"
#include "c_program.h"

void recordSecondHalfInC(void) { recordSecondHalfOfEveryCall(); }
