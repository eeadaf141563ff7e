// hc27dem: records the heart plot as "hc27dem.txt" and has the viewer turn it into "hc27dem.png".
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <hc27dem/recorder.h>

#include "heartline.h"

namespace {

constexpr const char* kCommandFile = "hc27dem.txt";

// The whole scene, centred on (512, 384) of a 1024 x 768 canvas.
void recordScene() {
    RECinitgraph(1024, 768);
    RECsetbkcolor(WHITE);
    RECsetcolor(MAGENTA);
    RECcircle(512, 384, 300);
    drawHeartLine();
    // The seed lies halfway between the heart's cusp and its lowest point.
    RECfill(512, 534, WHITE, RED);
    RECsetcolor(BLACK);
    // The axes, each with two arrowhead strokes from 8 pixels back and 8 aside.
    RECline(15, 384, 994, 384);
    RECline(986, 392, 994, 384);
    RECline(986, 376, 994, 384);
    RECline(512, 15, 512, 738);
    RECline(520, 730, 512, 738);
    RECline(504, 730, 512, 738);
    RECsetfont(24, "\xCB\xCE\xCC\xE5", 0);  // "宋体" in GBK
    RECouttextxy(2, 2, "hc27dem");
    RECouttextxy(996, 386, "X");
    RECouttextxy(514, 740, "Y");
    RECsaveimg("hc27dem.png");
}

// The recorder has said, on standard output, that the file failed; the
// reason goes to standard error. A file this run made but could not finish
// is removed, so that no one takes it for the drawing; anything else there
// (a link, a device, a folder in the way) is left alone.
void reportRecordingFailure(bool opened) {
    std::fprintf(stderr, "hc27dem: %s: %s\n", kCommandFile, std::strerror(RECerrno));
    struct stat info {};
    if (opened && ::lstat(kCommandFile, &info) == 0 && S_ISREG(info.st_mode)) std::remove(kCommandFile);
}

// Why what is at `info` may not take the drawing, or null for a regular
// file. The file is handed to the viewer afterwards: a FIFO would block the
// open until some reader came, then take the commands and leave the viewer
// waiting on it; a device would swallow them or worse.
const char* whyInTheWay(const struct stat& info) {
    if (S_ISREG(info.st_mode)) return nullptr;
    return S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file";
}

// Said as the recorder says a failed open, with the reason on standard error.
int reportInTheWay(const char* why) {
    RECdetail_openFailed(kCommandFile);
    std::fprintf(stderr, "hc27dem: %s: %s\n", kCommandFile, why);
    std::fputs("hc27dem:end\n", stdout);
    return 1;
}

// What is at the name now, links followed; stat opens nothing, so a FIFO
// there cannot block it. Null when nothing is there, or a regular file.
const char* whatIsInTheWay() {
    struct stat info {};
    return ::stat(kCommandFile, &info) == 0 ? whyInTheWay(info) : nullptr;
}

// The same for what the recorder opened, in case the name was swapped in between.
const char* whatWasOpened() {
    struct stat info {};
    return RECfp != nullptr && ::fstat(::fileno(RECfp), &info) == 0 ? whyInTheWay(info) : nullptr;
}

// The signal, SIGINT or SIGQUIT, that ended the viewer, or 0 for any other
// outcome. system() runs the command through /bin/sh. Debian's (dash 0.5.12)
// runs it as a child of its own rather than in its place, and reports a
// child ended by signal N as exit status 128 + N; a signal sent to the shell
// as well (Ctrl-C reaches the whole foreground process group) ends the shell
// itself, which system() reports as WIFSIGNALED. Both forms count: the
// viewer's own exit statuses are 0, 1 and 2.
int interruptionOf(int status) {
    if (status == -1) return 0;  // no shell could be started
    int signal = 0;
    if (WIFSIGNALED(status)) signal = WTERMSIG(status);
    if (WIFEXITED(status) && WEXITSTATUS(status) > 128) signal = WEXITSTATUS(status) - 128;
    return signal == SIGINT || signal == SIGQUIT ? signal : 0;
}

// As POSIX advises a caller of system() whose command was interrupted: stop
// too, by the same signal, so that whoever ran this program sees it.
[[noreturn]] void endBy(int signal) {
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);  // only if the signal is blocked
}

}  // namespace

// Arguments are ignored. Exits 0, or 1 when the command file could not be
// written in full or something other than a regular file is in its way, in
// which case the viewer is not run on it; ends by SIGINT or SIGQUIT when
// the viewer did.
int main() {
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG and is
    // reported, instead of the signal ending the program with no word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::fputs("hc27dem:Begin\n", stdout);
    if (const char* why = whatIsInTheWay()) return reportInTheWay(why);
    RECinit(kCommandFile);
    if (const char* why = whatWasOpened()) {
        RECend();
        return reportInTheWay(why);
    }
    const bool opened = RECfp != nullptr;
    recordScene();
    RECend();
    if (RECerr) {
        reportRecordingFailure(opened);
        std::fputs("hc27dem:end\n", stdout);
        return 1;
    }
    // Our banner must reach a pipe or file before anything the viewer prints.
    std::fflush(stdout);
    // Beyond an interruption the viewer's outcome is not examined: a missing
    // or failing viewer still leaves a complete command file.
    if (const int signal = interruptionOf(std::system("scnplay hc27dem.txt")); signal != 0) endBy(signal);
    std::fputs("hc27dem:end\n", stdout);
    return 0;
}
