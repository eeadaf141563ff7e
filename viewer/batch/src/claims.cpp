// The paths a run's files will save, claimed in argument order before any of them replays.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "core/files.h"
#include "script/line_reader.h"
#include "script/save_names.h"

#include "claims_p.h"

namespace scn::batching {

std::size_t SaveKeyHash::operator()(const SaveKey& k) const {
    const std::size_t h = std::hash<std::string>()(k.leaf);
    return h ^ (std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.inode)) * 31 +
                std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.device)));
}

std::optional<SaveKey> keyOf(const OutputFolder& folder, std::string_view name) {
    Result<ResolvedName> where = folder.resolve(name);
    if (!where.ok()) return std::nullopt;
    struct stat info {};
    if (fstat(where->folder.get(), &info) != 0) return std::nullopt;
    return SaveKey{info.st_dev, info.st_ino, where->leaf};
}

Result<std::vector<SaveKey>> savedKeys(const std::string& path, const OutputFolder& folder, std::string_view atEnd) {
    FileHandle in(std::fopen(path.c_str(), "rb"));
    if (!in) return errnoFailure(errno);
    struct stat info {};
    if (fstat(fileno(in.get()), &info) == 0 && S_ISDIR(info.st_mode)) return errnoFailure(EISDIR);
    LineReader lines(in.get());
    std::unordered_map<SaveKey, bool, SaveKeyHash> seen;
    std::vector<SaveKey> keys;
    const auto claim = [&](std::string_view name) {
        std::optional<SaveKey> key = keyOf(folder, name);
        if (key && seen.try_emplace(*key, true).second) keys.push_back(std::move(*key));
    };
    const Status read = forEachSaveName(lines, claim);
    if (!read.ok()) return read;
    if (!atEnd.empty()) claim(atEnd);
    return keys;
}

void SaveClaims::add(std::size_t index, std::vector<SaveKey> keys) {
    for (SaveKey& key : keys) first_.try_emplace(std::move(key), index);
}

std::optional<std::size_t> SaveClaims::claimedBefore(const SaveKey& key, std::size_t index) const {
    const auto found = first_.find(key);
    if (found == first_.end() || found->second >= index) return std::nullopt;
    return found->second;
}

}  // namespace scn::batching
