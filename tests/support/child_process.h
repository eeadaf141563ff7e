// Test support: runs a program as a child process and collects how it ended and what it printed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hc::test {

struct ChildOptions {
    std::filesystem::path workDir;     // the child's working folder; empty: the test's own
    std::vector<std::string> env;      // "NAME=value": set, replacing what the test has
    std::string pathFirst;             // put first on PATH, before what the test has
    std::optional<std::string> input;  // standard input's bytes; none: /dev/null
    std::function<void()> beforeExec;  // in the child, just before exec (limits, signals)
    // In the test, once the child is started: given its process id, it may
    // watch or signal it; the child is waited for when it returns.
    std::function<void(pid_t)> whileRunning;
};

struct Exit {
    int code = -1;    // the exit status, or -1 when the child did not exit
    int signal = 0;   // the signal that ended it, or 0
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs `program` with `args` (argv[0] is the program itself) and waits for it.
// A child that cannot be started exits with 127.
Exit runProgram(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options = {});

// Every executable file named `name` in the folders of PATH, in PATH's
// order, after any of `first` (full paths) that exist: the programs a test
// may try, such as another project's tools, which it skips without.
std::vector<std::string> findPrograms(const std::string& name, const std::vector<std::string>& first = {});

}  // namespace hc::test
