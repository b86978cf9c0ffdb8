#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/key.hpp"

namespace zl {

// Turns the bytes a terminal sends for keys into Keys. Knows nothing of
// read(): the caller feeds what it read and, when nothing more has come for
// the Esc delay while a sequence is still open, calls Timeout.
class KeyDecoder {
 public:
  struct Options {
    std::uint8_t eraseByte = 0x7F;  // the terminal's VERASE, also Backspace
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options);

  // Decodes `bytes`; every key completed by them is appended to `keys`.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<Key>& keys);
  // True while the bytes fed so far end inside an escape sequence or a
  // UTF-8 character, so that a later byte (or the timeout) decides the key.
  bool Pending() const;
  // Nothing more came in time: finishes whatever is pending.
  void Timeout(std::vector<Key>& keys);

 private:
  Options options_;
};

}  // namespace zl
