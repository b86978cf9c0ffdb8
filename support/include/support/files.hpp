#pragma once

// Whole files read at once: recorded sessions, transcripts, what a shell
// wrote for a test to read back.

#include <filesystem>
#include <optional>
#include <string>

namespace zl::support {

// The file's bytes, or nothing when it cannot be opened (it is not there,
// or has gone, as a process's files in /proc do).
std::optional<std::string> ReadFileIfThere(const std::filesystem::path& path);

// The file's bytes; throws std::runtime_error when it cannot be opened.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace zl::support
