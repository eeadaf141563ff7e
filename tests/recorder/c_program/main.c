/* A C11 program that records through the recorder from three files, two of them C, one C++: one recorder for all. */
#include <hc27dem/recorder.h>

#include "c_program.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    RECinit(argv[1]);
    recordFirstHalfInC();
    recordSecondHalfInC();
    recordOneLineInCxx();
    RECend();
    return RECerr ? 1 : 0;
}
