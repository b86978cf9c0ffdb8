#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/posix/iconv_converter.hpp"

namespace zl {

// Typed bytes in a character set other than UTF-8, as UTF-8 for the key
// decoder. The sets a locale can have all keep ASCII as it is, so escape
// sequences and line ends pass unchanged. A byte that starts no character of
// the set becomes 0xFF, which the decoder takes as a key without a code, as
// it takes malformed UTF-8; so do C1 controls, which arrive as U+0080 to
// U+009F and have no glyph.
class InputTranscoder {
 public:
  explicit InputTranscoder(const std::string& characterSet);

  // Appends the UTF-8 of every character `bytes` complete; the start of one
  // cut off at the end waits for the next bytes.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& utf8);
  // True while a character is begun and not complete.
  bool Pending() const { return !held_.empty(); }
  // Nothing more comes in time: a begun character is one bad byte.
  void FinishPending(std::vector<std::uint8_t>& utf8);

 private:
  IconvConverter converter_;
  std::vector<std::uint8_t> held_;
};

}  // namespace zl
