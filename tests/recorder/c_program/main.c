/* A C11 program that records through the recorder from three files, two of them C, one C++: one recorder for all. */
#include <hc27dem/recorder.h>

#include <string.h>

#include "c_program.h"

/* What C may still do with a call's name in source mode: take the plain
   function, which names no source line, and pass a compound literal whole. */
static void recordTheNamesWaysInC(void) {
    void (*plain)(int, int, int) = &RECcircle;
    plain(1, 2, 3);
    (RECcircle)(4, 5, 6);
    RECdrawpoly(2, (int[]){7, 8, 9, 10});
#undef RECcircle
    RECcircle(11, 12, 13);
}

/* argv[2] "source": the same in source mode, then the names' other ways. */
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int source = argc > 2 && strcmp(argv[2], "source") == 0;
    RECinit(argv[1]);
    RECsource(source);
    recordFirstHalfInC();
    recordSecondHalfInC();
    recordOneLineInCxx();
    if (source) recordTheNamesWaysInC();
    RECend();
    return RECerr ? 1 : 0;
}
