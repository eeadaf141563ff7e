// A team of threads made for one job, the caller's thread among them.
#pragma once

#include <any>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace workteam {

// A condition to wait for among threads sharing a mutex, with a version
// bumped at every change of what they share. A waiting thread sleeps until
// the version moves: it costs no processor time, and is woken soon enough
// for a save's waits (docs/performance.md: Thread team, "Waits that sleep,
// and as many threads as the work needs", has the figures, and what
// spinning cost).
class ChangeSignal {
public:
    // Call with the mutex held, after changing what the waiters look at.
    void notify() {
        version_.fetch_add(1, std::memory_order_release);
        changed_.notify_all();
    }

    // The version to wait past: read with the mutex held, after finding
    // that nothing can be done yet.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }

    // Returns, with `lock` held again, once the version is past `seen`.
    void waitPast(std::unique_lock<std::mutex>& lock, std::uint64_t seen);

private:
    std::atomic<std::uint64_t> version_{0};
    std::condition_variable changed_;
};

// A few threads made for one job (one PNG save) and joined when the team
// goes. run() opens a piece of work to every member, the calling thread
// being member 0, and returns once the caller's part has returned and no
// other member is still in it; the work is meant to be shared out by the
// members themselves (each takes the next piece until none is left), so
// that it does not matter how many take part.
//
// Making a thread is dear, so the caller makes only the first, which makes
// the others while the caller already works; a member joins whatever run()
// is open when it is ready, and one that comes late finds less or nothing
// left to do. The members keep off the CPU the caller was on when the team
// was made (only advice, and only where there is more than one CPU).
//
// A thread the system will not make (std::system_error, or no memory for
// it) is done without: the team is smaller, at worst the caller alone, and
// the work the same.
class WorkerTeam {
public:
    // How a member thread is started; tests pass one that fails.
    using Starter = std::thread (*)(std::function<void()> body);

    // The CPUs this process may run on (its affinity, which taskset and
    // cgroups' cpusets narrow), at least 1.
    static std::size_t usableCores();

    // Makes a thread that does not start queued behind its maker: Linux
    // often puts a new thread on the CPU of the thread that made it, where
    // it waits until that busy thread is preempted. So the new thread is
    // moved off the maker's CPU right away, and once running it may go
    // anywhere again.
    static std::thread startThread(std::function<void()> body);

    // Asks for `members` in all, the caller included (0 counts as 1).
    explicit WorkerTeam(std::size_t members, Starter start = startThread);

    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    ~WorkerTeam();

    // The members asked for. Fewer may turn up; none is needed but the caller.
    std::size_t size() const { return wanted_; }

    // What a job keeps for the next (its memory, say), freed only after the
    // threads are gone: freeing mapped memory while they run costs each of
    // them an interrupt. Used by the calling thread only.
    std::any& kept() { return kept_; }

    // Lets the threads end now, while the caller goes on to other things;
    // the destructor then only collects them. No run() after it.
    void dismiss();

    // Calls job(0) here and job(m) on every other member ready while it
    // runs, and returns when job(0) has returned and no other call is left.
    // If any threw, the first exception is rethrown here.
    void run(const std::function<void(std::size_t member)>& job);

private:
    void noteCallersCpu();
    void keepOffCallersCpu();
    void startOthers();
    void serve(std::size_t member);

    const std::size_t wanted_;
    const Starter start_;
    std::mutex mutex_;
    ChangeSignal wake_;  // work opened, or the end
    ChangeSignal left_;  // the last member has left a piece of work
    std::thread starter_;
    std::vector<std::thread> others_;  // made by starter_
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t inside_ = 0;  // members other than the caller in the current work
    std::size_t generation_ = 0;
    bool open_ = false;
    bool quitting_ = false;
    std::exception_ptr error_;
    std::any kept_;  // like every member, destroyed after the destructor has joined the threads
#ifdef __linux__
    cpu_set_t memberCpus_{};  // the CPUs the members may use
    bool keepOffCaller_ = false;
#endif
};

}  // namespace workteam
