#include "support/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace hc::test {
namespace {

// The test's environment with `options` applied, built before the fork: the
// child then only calls what is safe between fork and exec.
std::vector<std::string> childEnvironment(const ChildOptions& options) {
    const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        bool overridden = false;
        for (const std::string& o : options.env) overridden = overridden || nameOf(o) == nameOf(*e);
        if (!overridden) env.emplace_back(*e);
    }
    env.insert(env.end(), options.env.begin(), options.env.end());
    if (!options.pathFirst.empty()) {
        auto path = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return nameOf(e) == "PATH"; });
        const std::string old = path != env.end() ? path->substr(5) : "/usr/bin:/bin";
        if (path != env.end()) env.erase(path);
        env.push_back("PATH=" + options.pathFirst + ":" + old);
    }
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

std::string readAll(std::FILE* file) {
    std::string bytes;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    return bytes;
}

}  // namespace

Exit runProgram(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options) {
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = childEnvironment(options);
    std::vector<char*> argv = pointers(argStrings);
    std::vector<char*> envp = pointers(envStrings);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = options.input ? std::tmpfile() : std::fopen("/dev/null", "rb");
    Exit result;
    if (out == nullptr || err == nullptr || in == nullptr) return result;
    if (options.input) {
        std::fwrite(options.input->data(), 1, options.input->size(), in);
        std::fflush(in);
        std::rewind(in);
    }
    std::fflush(nullptr);  // nothing buffered here is written twice by the child

    const pid_t child = ::fork();
    if (child == 0) {
        if (::dup2(::fileno(in), STDIN_FILENO) < 0 || ::dup2(::fileno(out), STDOUT_FILENO) < 0 ||
            ::dup2(::fileno(err), STDERR_FILENO) < 0)
            ::_exit(126);
        if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) ::_exit(126);
        if (options.beforeExec) options.beforeExec();
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    if (child > 0 && options.whileRunning) options.whileRunning(child);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) result.code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
        result.out = readAll(out);
        result.err = readAll(err);
    }
    std::fclose(out);
    std::fclose(err);
    std::fclose(in);
    return result;
}

std::vector<std::string> findPrograms(const std::string& name, const std::vector<std::string>& first) {
    std::vector<std::string> found;
    const auto add = [&found](const std::string& path) {
        if (::access(path.c_str(), X_OK) == 0 && std::find(found.begin(), found.end(), path) == found.end())
            found.push_back(path);
    };
    for (const std::string& path : first) add(path);
    const char* path = std::getenv("PATH");
    const std::string_view folders = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', at), folders.size());
        if (end > at) add(std::string(folders.substr(at, end - at)) + "/" + name);
        at = end + 1;
    }
    return found;
}

}  // namespace hc::test
