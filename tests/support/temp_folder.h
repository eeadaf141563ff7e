// Test support: a fresh folder for one test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>

namespace hc::test {

class TempFolder {
public:
    // A new folder named `stem` and six random characters, in the system's
    // temporary folder. Throws std::filesystem::filesystem_error if it cannot be made.
    explicit TempFolder(const std::string& stem = "hc-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace hc::test
