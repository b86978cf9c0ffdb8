/*
 * Reads a whole file into a string, with a failed open given as an empty optional by one function
 * and as an exception by the other.
 */
#include "support/files.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zl::support {

std::optional<std::string> ReadFileIfThere(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::optional<std::string> bytes = ReadFileIfThere(path);
  if (!bytes) {
    throw std::runtime_error("cannot read " + path.string());
  }
  // Moved out of the optional to avoid copying the file's bytes.
  return std::move(*bytes);
}

}  // namespace zl::support
