// The team's threads: made off the caller's CPU, one making the rest, each serving the runs until dismissed.
#include <workteam/worker_team.h>

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#ifdef __linux__
#include <pthread.h>
#endif

namespace workteam {

void ChangeSignal::waitPast(std::unique_lock<std::mutex>& lock, std::uint64_t seen) {
    changed_.wait(lock, [&] { return version() != seen; });
}

std::size_t WorkerTeam::usableCores() {
#ifdef __linux__
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

std::thread WorkerTeam::startThread(std::function<void()> body) {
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

WorkerTeam::WorkerTeam(std::size_t members, Starter start) : wanted_(std::max<std::size_t>(members, 1)), start_(start) {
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

WorkerTeam::~WorkerTeam() {
    dismiss();
    if (starter_.joinable()) starter_.join();  // after it, no thread is being made
    for (std::thread& t : others_) t.join();
}

void WorkerTeam::dismiss() {
    const std::lock_guard lock(mutex_);
    quitting_ = true;
    wake_.notify();
}

void WorkerTeam::run(const std::function<void(std::size_t member)>& job) {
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

// The members keep off the CPU the caller was on when the team was made,
// where the caller would otherwise have to share its processor with one
// of them.
void WorkerTeam::noteCallersCpu() {
#ifdef __linux__
    const int here = ::sched_getcpu();
    if (here < 0 || ::sched_getaffinity(0, sizeof memberCpus_, &memberCpus_) != 0) return;
    if (CPU_COUNT(&memberCpus_) < 2 || !CPU_ISSET(here, &memberCpus_)) return;
    CPU_CLR(here, &memberCpus_);
    keepOffCaller_ = true;
#endif
}

void WorkerTeam::keepOffCallersCpu() {
#ifdef __linux__
    if (keepOffCaller_) ::sched_setaffinity(0, sizeof memberCpus_, &memberCpus_);
#endif
}

// Runs on the first thread: makes the others, stopping at the first that
// cannot be made or once the team is dismissed.
void WorkerTeam::startOthers() {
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

void WorkerTeam::serve(std::size_t member) {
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

}  // namespace workteam
