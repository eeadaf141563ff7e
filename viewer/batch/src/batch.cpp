// Many command files in one run: their saves claimed first, then replayed on a team of threads, said in order.
#include "batch/batch.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <ostream>

#include <workteam/worker_team.h>

#include "core/files.h"
#include "png/animation.h"
#include "png/pngout.h"
#include "script/line_reader.h"
#include "script/replay.h"

#include "claims_p.h"
#include "held_messages_p.h"

namespace scn {
namespace batching {
namespace {

// How far the replays may run ahead of the file being said, in files a
// thread: what finished files hold until then is bounded by it.
constexpr std::size_t kAheadPerThread = 4;
// The names a result line lists before it counts the rest.
constexpr std::size_t kNamesShown = 3;
// Below this a block comes from malloc's heaps, which keep it for the next
// file (core/canvas.cpp maps a canvas from here up on its own).
constexpr int kMappedFrom = 2 << 20;
// Free memory a thread's heap keeps rather than gives back.
constexpr int kKeptFree = 16 << 20;

enum class Outcome { Ok, Errors, Unreadable };

struct FileRun {
    std::shared_ptr<const OutputFolder> folder;
    Status unusable;  // the file or its folder cannot be used: nothing more is done with it
    std::vector<SaveKey> keys;
    HeldMessages messages;
    HeldMessages fonts{false};  // --fonts: the list, said with the file
    std::vector<std::string> saved;
    ReplayStatus status = ReplayStatus::Clean;
    ReplayCounts counts;
    bool done = false;
};

class Run {
public:
    Run(const BatchOptions& o, std::ostream& out, std::ostream& err)
        : o_(o), out_(out), err_(err), files_(o.files.size()) {}

    int go();

private:
    void findFolders();
    void claimSaves(workteam::WorkerTeam& team);
    void replayAll(workteam::WorkerTeam& team);
    void replayOne(std::size_t index, std::size_t member);
    Status save(std::size_t index, const std::string& path, const std::function<Status()>& write);
    void waitForRoom(std::size_t index);
    void finished(std::size_t index);
    void say(std::size_t index);
    void sayFonts(FileRun& file, const std::string& name);
    void sayTotal();

    const BatchOptions& o_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<FileRun> files_;
    SaveClaims claims_;
    std::vector<std::shared_ptr<TextRenderer>> texts_;  // one a member of the team, kept from file to file
    std::size_t ahead_ = 0;
    std::mutex mutex_;
    std::condition_variable said_;
    std::size_t nextToSay_ = 0;
    int worst_ = 0;
    std::int64_t ok_ = 0, withErrors_ = 0, unreadable_ = 0, pictures_ = 0;
};

// Each thread replays file after file with the same sizes of canvas and
// encoder. glibc's own threshold would map a small canvas afresh, or shrink
// and regrow the thread's heap, for every file: each is a trip through the
// kernel, the canvas's pages faulted in again, and a lock on the address
// space that stalls the other threads' page faults (docs/performance.md,
// "Checking pictures"). A heap keeps at most kKeptFree, and never more
// than the thread's largest file used.
void keepMemoryBetweenFiles() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
#endif
}

void Run::findFolders() {
    const auto anywhere = std::make_shared<const OutputFolder>(o_.confinement);
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (!o_.beside) {
            files_[i].folder = o_.output ? o_.output : anywhere;
            continue;
        }
        Result<OutputFolder> folder = OutputFolder::open(folderOf(o_.files[i]), o_.confinement);
        if (folder.ok()) files_[i].folder = std::make_shared<const OutputFolder>(std::move(folder).value());
        else files_[i].unusable = Status::failure("cannot use its folder: " + folder.status().message());
    }
}

// Read on every thread, claimed in argument order on this one: which file
// saves a path first does not depend on which finished reading first.
void Run::claimSaves(workteam::WorkerTeam& team) {
    std::atomic<std::size_t> next{0};
    team.run([&](std::size_t) {
        for (std::size_t i; (i = next.fetch_add(1)) < files_.size();) {
            FileRun& file = files_[i];
            if (!file.unusable.ok()) continue;
            try {
                Result<std::vector<SaveKey>> keys = savedKeys(o_.files[i], *file.folder, o_.animation);
                if (keys.ok()) file.keys = std::move(keys).value();
                else file.unusable = std::move(keys).status();
            } catch (const std::exception& e) {
                file.unusable = Status::failure(std::string("could not be read: ") + e.what());
            }
        }
    });
    for (std::size_t i = 0; i < files_.size(); ++i) claims_.add(i, std::move(files_[i].keys));
}

// A picture or an animation, written by `write` unless an earlier file claims its path.
Status Run::save(std::size_t index, const std::string& path, const std::function<Status()>& write) {
    FileRun& file = files_[index];
    if (std::optional<SaveKey> key = keyOf(*file.folder, path)) {
        if (std::optional<std::size_t> first = claims_.claimedBefore(*key, index)) {
            return Status::failure("'" + o_.files[*first] + "' saves the same file" +
                                   (o_.beside ? "" : "; --beside saves each file's pictures beside it"));
        }
    }
    Status saved = write();
    if (saved.ok()) file.saved.push_back(path);
    return saved;
}

void Run::replayOne(std::size_t index, std::size_t member) {
    FileRun& file = files_[index];
    if (!file.unusable.ok()) return;
    const std::string& name = o_.files[index];
    FileHandle in(std::fopen(name.c_str(), "rb"));
    if (!in) {
        file.unusable = errnoFailure(errno);
        return;
    }
    if (!texts_[member]) texts_[member] = keptTextRenderer(o_.fontMemo, 1);
    ReplayOptions options;
    options.output = file.folder;
    options.fontMemo = o_.fontMemo;
    options.textThreads = 1;
    options.keptText = texts_[member];
    options.maxMessages = o_.maxMessages;
    options.animation = o_.animation;
    const OutputFolder& folder = *file.folder;
    options.save = [this, index, &folder](const Canvas& canvas, const std::string& path) {
        return save(index, path, [&] { return savePng(canvas, folder, path); });
    };
    options.saveAnimation = [this, index, &folder](const Animation& animation, const std::string& path) {
        return save(index, path, [&] { return animation.save(folder, path); });
    };
    std::ostream messages(&file.messages);
    std::ostream fonts(&file.fonts);
    if (o_.listFonts) options.fontList = &fonts;
    LineReader lines(in.get());
    file.status = replay(lines, name, messages, options, file.counts);
}

void Run::waitForRoom(std::size_t index) {
    std::unique_lock lock(mutex_);
    said_.wait(lock, [&] { return index < nextToSay_ + ahead_; });
}

void Run::finished(std::size_t index) {
    std::lock_guard lock(mutex_);
    files_[index].done = true;
    while (nextToSay_ < files_.size() && files_[nextToSay_].done) say(nextToSay_++);
    said_.notify_all();
}

void Run::replayAll(workteam::WorkerTeam& team) {
    texts_.resize(team.size());
    ahead_ = kAheadPerThread * team.size() + kAheadPerThread;
    std::atomic<std::size_t> next{0};
    team.run([&](std::size_t member) {
        for (std::size_t i; (i = next.fetch_add(1)) < files_.size();) {
            waitForRoom(i);
            // Every file is said, even one whose replay ran out of memory
            // outside its lines: the files after it wait for it.
            try {
                replayOne(i, member);
            } catch (const std::exception& e) {
                files_[i].unusable = Status::failure(std::string("could not be replayed: ") + e.what());
            }
            finished(i);
        }
    });
}

std::string savedNames(const std::vector<std::string>& names) {
    if (names.empty()) return "nothing saved";
    std::string text = "saved ";
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i > 0 ? ", " : "") + names[i];
    if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
    return text;
}

std::string counted(std::int64_t n, const char* what) { return std::to_string(n) + ' ' + what + (n == 1 ? "" : "s"); }

void Run::say(std::size_t index) {
    FileRun& file = files_[index];
    const std::string& name = o_.files[index];
    if (!file.unusable.ok()) {
        err_ << "scnplay: " << name << ": " << file.unusable.message() << '\n';
        err_.flush();
        out_ << name << ": " << file.unusable.message() << '\n';
        ++unreadable_;
        worst_ = 2;
        out_.flush();
        return;
    }
    err_ << file.messages.text();
    if (file.messages.dropped() > 0) {
        err_ << "scnplay: " << name << ": " << counted(file.messages.dropped(), "more message")
             << " not shown: a file's messages are held to 1 MiB while the files before it replay\n";
    }
    err_ << file.messages.lastPastTheBound();
    err_.flush();
    file.messages.release();
    sayFonts(file, name);
    pictures_ += static_cast<std::int64_t>(file.saved.size());
    std::string result;
    if (file.status == ReplayStatus::Clean) {
        result = "ok";
        ++ok_;
    } else {
        result = file.status == ReplayStatus::ReadFailed
                     ? "cannot be read to its end"
                     : counted(file.counts.badLines + file.counts.fileErrors, "error");
        ++withErrors_;
        worst_ = std::max(worst_, file.status == ReplayStatus::ReadFailed ? 2 : 1);
        if (file.status == ReplayStatus::ReadFailed) --withErrors_, ++unreadable_;
    }
    if (file.counts.warnings > 0) result += ", " + counted(file.counts.warnings, "warning");
    out_ << name << ": " << result << ", " << savedNames(file.saved) << '\n';
    out_.flush();
    std::vector<std::string>().swap(file.saved);
}

// Before the file's result line, on the same stream, so that the lists of
// files replayed at once never mix.
void Run::sayFonts(FileRun& file, const std::string& name) {
    out_ << file.fonts.text();
    if (file.fonts.dropped() > 0) {
        err_ << "scnplay: " << name << ": " << counted(file.fonts.dropped(), "more line")
             << " of --fonts not shown: a file's list is held to 1 MiB while the files before it replay\n";
        err_.flush();
    }
    file.fonts.release();
}

void Run::sayTotal() {
    out_ << counted(static_cast<std::int64_t>(files_.size()), "file") << ": " << ok_ << " ok, " << withErrors_
         << " with errors, " << unreadable_ << " unreadable; " << counted(pictures_, "picture") << " saved\n";
    out_.flush();
}

int Run::go() {
    keepMemoryBetweenFiles();
    findFolders();
    const std::size_t cores = o_.jobs != 0 ? o_.jobs : workteam::WorkerTeam::usableCores();
    workteam::WorkerTeam team(std::clamp<std::size_t>(cores, 1, files_.size()));
    claimSaves(team);
    replayAll(team);
    sayTotal();
    return worst_;
}

}  // namespace
}  // namespace batching

int replayFiles(const BatchOptions& options, std::ostream& out, std::ostream& err) {
    batching::Run run(options, out, err);
    return run.go();
}

}  // namespace scn
