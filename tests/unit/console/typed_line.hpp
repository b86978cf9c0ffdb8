#pragma once

#include <algorithm>
#include <string_view>

#include "console/input_buffer.hpp"

namespace zl::test {

// The buffer as the line editor leaves it after `typed` and Enter, without a
// screen: cut at the capacity, a zero byte behind it, nothing taken yet.
inline InputBuffer TypedLine(std::string_view typed) {
  InputBuffer buffer;
  buffer.Clear();
  const std::size_t length = std::min(typed.size(), InputBuffer::kCapacity);
  std::copy_n(typed.begin(), length, buffer.text.begin());
  buffer.length = length;
  buffer.text[length] = 0;
  return buffer;
}

}  // namespace zl::test
