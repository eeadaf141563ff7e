// One line recorded from C++ into the file the C files opened.
#include <hc27dem/recorder.h>

#include "c_program.h"

void recordOneLineInCxx() {
    if (RECfp != nullptr) RECline(1, 2, 3, 4);
}
