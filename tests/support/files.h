// Test support: whole files read and written in one call.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hc::test {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
std::vector<unsigned char> readFileBytes(const std::filesystem::path& path);

// Creates or replaces the file with exactly `bytes`; throws on failure.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace hc::test
