#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace zl {

// The bytes that hand a terminal or console back, kept where a signal or
// console-control handler can read them while the program replaces them:
// two buffers, so that an update never writes the one a handler may be
// reading, and the number of the one to read. Plain data: nothing
// allocates.
class LeaveBytes {
 public:
  // The most bytes kept; more are cut there.
  static constexpr std::size_t kMaxBytes = 64;

  void Set(std::string_view bytes) {
    const int spare = 1 - current_.load();
    const std::size_t length = std::min(bytes.size(), kMaxBytes);
    std::memcpy(buffers_[static_cast<std::size_t>(spare)].data(), bytes.data(), length);
    lengths_[static_cast<std::size_t>(spare)] = length;
    current_ = spare;
  }

  std::string_view Get() const {
    const auto current = static_cast<std::size_t>(current_.load());
    return {buffers_[current].data(), lengths_[current]};
  }

 private:
  std::array<std::array<char, kMaxBytes>, 2> buffers_{};
  std::array<std::size_t, 2> lengths_{};
  std::atomic<int> current_{0};
};

}  // namespace zl
