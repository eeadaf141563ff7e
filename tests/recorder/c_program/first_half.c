/* The first half of every call, recorded from a C file of its own. */
#include "../every_call.h"
#include "c_program.h"

void recordFirstHalfInC(void) { recordFirstHalfOfEveryCall(); }
