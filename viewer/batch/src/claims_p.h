// Which file of a run may save which path: the first in argument order to name it (private to batch).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/output_folder.h"
#include "core/status.h"

namespace scn::batching {

// A saved path, resolved: its folder, by device and inode, and its last
// component. Two names are the same file exactly when their keys are equal,
// however they are spelled (`a/../b.png`, a link to a folder, --beside).
struct SaveKey {
    dev_t device = 0;
    ino_t inode = 0;
    std::string leaf;
    bool operator==(const SaveKey&) const = default;
};

struct SaveKeyHash {
    std::size_t operator()(const SaveKey& k) const;
};

// The key of `name` in `folder`, or none when it does not resolve (the save
// will fail on its own, and say why).
std::optional<SaveKey> keyOf(const OutputFolder& folder, std::string_view name);

// The keys of the paths the file's good saveimg and saveanim lines name,
// and `atEnd` (--animation's name) unless it is empty, each once, read
// without replaying it (any thread may read one file). Fails with the
// reason the file cannot be read.
Result<std::vector<SaveKey>> savedKeys(const std::string& path, const OutputFolder& folder, std::string_view atEnd);

// Every path the files' saveimg and saveanim lines name (and --animation's),
// read before any file replays,
// each claimed by the first file, in argument order, that names it.
class SaveClaims {
public:
    // Files are added in argument order, from one thread.
    void add(std::size_t index, std::vector<SaveKey> keys);

    // The earlier file that claims `key`, if one does; a file's own claims
    // and a later file's do not count.
    std::optional<std::size_t> claimedBefore(const SaveKey& key, std::size_t index) const;

private:
    std::unordered_map<SaveKey, std::size_t, SaveKeyHash> first_;
};

}  // namespace scn::batching
