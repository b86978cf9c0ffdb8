/*
 * Cuts one item at a time from an input line and moves the buffer's scan position past it, so
 * repeated calls walk the line from left to right.
 */
#include "console/string_item.hpp"

#include <algorithm>

namespace zl {
namespace {

std::string Bytes(const InputBuffer& buffer, std::size_t from, std::size_t to) {
  return std::string(reinterpret_cast<const char*>(buffer.text.data() + from), to - from);
}

}  // namespace

std::string TakeStringItem(InputBuffer& buffer) {
  SkipBlanks(buffer);
  if (buffer.scan >= buffer.length) {
    return {};
  }
  const auto begin = buffer.text.begin();
  const auto end = begin + static_cast<std::ptrdiff_t>(buffer.length);
  auto from = begin + static_cast<std::ptrdiff_t>(buffer.scan);

  if (*from == '"') {
    ++from;
    const auto close = std::find(from, end, '"');
    std::string item = Bytes(buffer, static_cast<std::size_t>(from - begin),
                             static_cast<std::size_t>(close - begin));
    // Without a closing quote the item runs to the end of the line, and scan lands on length.
    buffer.scan = static_cast<std::size_t>(close - begin);
    if (close != end) {
      ++buffer.scan;
      SkipBlanks(buffer);
      // Only a comma is consumed here; other text stays for the next call, so `"A" B,C` yields A,
      // then B, then C.
      if (buffer.scan < buffer.length && buffer.text[buffer.scan] == ',') {
        ++buffer.scan;
      }
    }
    return item;
  }

  const auto comma = std::find(from, end, ',');
  std::string item = Bytes(buffer, static_cast<std::size_t>(from - begin),
                           static_cast<std::size_t>(comma - begin));
  // For `A,B` scan goes from 0 to 2, past the comma.
  buffer.scan = static_cast<std::size_t>(comma - begin) + (comma != end ? 1 : 0);
  return item;
}

}  // namespace zl
