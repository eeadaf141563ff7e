// A team of threads made for one job, the caller's thread among them.
#pragma once

#include <algorithm>
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace scn {

// A condition to wait for among threads sharing a mutex, with a version
// bumped at every change of what they share. Waiting spins for a while,
// the mutex released, before it sleeps: on the virtual machines this was
// measured on, a sleeping thread took 0.1 to 2 ms to run again once woken,
// longer than most waits here last. The spin is bounded by kSpin, and it
// yields the processor at every turn, so that a spinning thread never
// keeps a working one that shares its CPU waiting (which cost 2.5 ms).
// The price: each waiting thread may burn up to kSpin of processor time per
// wait (a whole run of the viewer on the heart took ~2x its wall time in
// processor time); spinning 2 ms instead gained nothing measurable.
class ChangeSignal {
public:
    static constexpr std::chrono::microseconds kSpin{500};

    // Call with the mutex held, after changing what the waiters look at.
    void notify() {
        version_.fetch_add(1, std::memory_order_release);
        changed_.notify_all();
    }

    // The version to wait past: read with the mutex held, after finding
    // that nothing can be done yet.
    std::uint64_t version() const { return version_.load(std::memory_order_acquire); }

    // Returns, with `lock` held again, once the version is past `seen`.
    void waitPast(std::unique_lock<std::mutex>& lock, std::uint64_t seen) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kSpin;
        for (unsigned i = 1; version() == seen; ++i) {
            std::this_thread::yield();
            if (i % 16 == 0 && std::chrono::steady_clock::now() > until) break;
        }
        lock.lock();
        changed_.wait(lock, [&] { return version() != seen; });
    }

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
// Why that way: making a thread is dear (on the virtual machines this was
// measured on, ~70 us each, and as long again before it runs), so the
// caller makes only the first, which makes the others while the caller
// already works; a member joins whatever run() is open when it is ready,
// and one that comes late finds less or nothing left to do.
//
// A thread the system will not make (std::system_error, or no memory for
// it) is done without: the team is smaller, at worst the caller alone, and
// the work the same.
class WorkerTeam {
public:
    // How a member thread is started; tests pass one that fails.
    using Starter = std::thread (*)(std::function<void()> body);

    // Makes a thread that does not start queued behind its maker: Linux
    // often puts a new thread on the CPU of the thread that made it, where
    // it waits (2 to 6 ms, measured) until that busy thread is preempted.
    // So the new thread is moved off the maker's CPU right away, and once
    // running it may go anywhere again.
    static std::thread startThread(std::function<void()> body) {
#ifdef __linux__
        cpu_set_t allowed;
        if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1) {
            std::thread thread([allowed, body = std::move(body)] {
                ::sched_setaffinity(0, sizeof allowed, &allowed);
                body();
            });
            cpu_set_t elsewhere = allowed;
            const int here = ::sched_getcpu();
            if (here >= 0 && CPU_ISSET(here, &allowed)) CPU_CLR(here, &elsewhere);
            ::pthread_setaffinity_np(thread.native_handle(), sizeof elsewhere, &elsewhere);  // only advice
            return thread;
        }
#endif
        return std::thread(std::move(body));
    }

    // Asks for `members` in all, the caller included (0 counts as 1).
    explicit WorkerTeam(std::size_t members, Starter start = startThread)
        : wanted_(std::max<std::size_t>(members, 1)), start_(start) {
        if (wanted_ < 2) return;
        others_.reserve(wanted_ - 2);
        noteCallersCpu();
        try {
            starter_ = start_([this] {
                keepOffCallersCpu();
                startOthers();
                serve(1);
            });
        } catch (const std::system_error&) {
        } catch (const std::bad_alloc&) {
        }
    }

    WorkerTeam(const WorkerTeam&) = delete;
    WorkerTeam& operator=(const WorkerTeam&) = delete;

    ~WorkerTeam() {
        dismiss();
        if (starter_.joinable()) starter_.join();  // after it, no thread is being made
        for (std::thread& t : others_) t.join();
    }

    // The members asked for. Fewer may turn up; none is needed but the caller.
    std::size_t size() const { return wanted_; }

    // What a job keeps for the next (its memory, say), freed only after the
    // threads are gone: freeing mapped memory while they run costs each of
    // them an interrupt. Used by the calling thread only.
    std::any& kept() { return kept_; }

    // Lets the threads end now, while the caller goes on to other things;
    // the destructor then only collects them. No run() after it.
    void dismiss() {
        const std::lock_guard lock(mutex_);
        quitting_ = true;
        wake_.notify();
    }

    // Calls job(0) here and job(m) on every other member ready while it
    // runs, and returns when job(0) has returned and no other call is left.
    // If any threw, the first exception is rethrown here.
    void run(const std::function<void(std::size_t member)>& job) {
        {
            const std::lock_guard lock(mutex_);
            job_ = &job;
            open_ = true;
            error_ = nullptr;
            ++generation_;
            wake_.notify();
        }
        std::exception_ptr mine;
        try {
            job(0);
        } catch (...) {
            mine = std::current_exception();
        }
        std::unique_lock lock(mutex_);
        open_ = false;
        while (inside_ > 0) left_.waitPast(lock, left_.version());
        job_ = nullptr;
        if (!mine) mine = error_;
        lock.unlock();
        if (mine) std::rethrow_exception(mine);
    }

private:
    // The members keep off the CPU the caller was on when the team was made,
    // where the caller would otherwise have to share its processor with one
    // of them. Only advice, and where there is more than one CPU.
    void noteCallersCpu() {
#ifdef __linux__
        const int here = ::sched_getcpu();
        if (here < 0 || ::sched_getaffinity(0, sizeof memberCpus_, &memberCpus_) != 0) return;
        if (CPU_COUNT(&memberCpus_) < 2 || !CPU_ISSET(here, &memberCpus_)) return;
        CPU_CLR(here, &memberCpus_);
        keepOffCaller_ = true;
#endif
    }

    void keepOffCallersCpu() {
#ifdef __linux__
        if (keepOffCaller_) ::sched_setaffinity(0, sizeof memberCpus_, &memberCpus_);
#endif
    }

    // Runs on the first thread: makes the others, stopping at the first
    // that cannot be made or once the team is dismissed.
    void startOthers() {
        for (std::size_t m = 2; m < wanted_; ++m) {
            {
                const std::lock_guard lock(mutex_);
                if (quitting_) return;
            }
            std::thread t;
            try {
                t = start_([this, m] {
                    keepOffCallersCpu();
                    serve(m);
                });
            } catch (const std::system_error&) {
                return;
            } catch (const std::bad_alloc&) {
                return;
            }
            const std::lock_guard lock(mutex_);
            others_.push_back(std::move(t));  // reserved: cannot throw
        }
    }

    void serve(std::size_t member) {
        std::size_t seen = 0;
        std::unique_lock lock(mutex_);
        while (true) {
            while (!quitting_ && !(open_ && generation_ != seen)) wake_.waitPast(lock, wake_.version());
            if (quitting_) return;
            seen = generation_;
            const auto* job = job_;
            ++inside_;
            lock.unlock();
            std::exception_ptr thrown;
            try {
                (*job)(member);
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            if (thrown && !error_) error_ = thrown;
            if (--inside_ == 0) left_.notify();
        }
    }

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

}  // namespace scn
