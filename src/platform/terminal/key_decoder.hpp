#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "console/key.hpp"

namespace zl {

// The key for one whole character as a terminal types it, the same as the
// decoder gives for its bytes (with DEL as the erase character): Enter,
// Esc, Backspace for DEL and BS, a control character as its code, any
// other character its code-page-437 code or a key without a code.
Key KeyForTypedCharacter(char32_t character);

// Turns the bytes a terminal sends for keys into Keys. Knows nothing of
// read(): the caller feeds what it read and, when nothing more has come for
// the Esc delay while a sequence is still open, calls FinishPending.
class KeyDecoder {
 public:
  struct Options {
    // The terminal's VERASE, also Backspace when it is a control byte.
    std::uint8_t eraseByte = 0x7F;
    // For input from a file or pipe: "\n", "\r" and "\r\n" each end a line.
    bool newlineIsEnter = false;
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options);

  // Decodes `bytes`; every key completed by them is appended to `keys`.
  void Feed(std::span<const std::uint8_t> bytes, std::vector<Key>& keys);
  // True while the bytes fed so far end inside an escape sequence or a
  // UTF-8 character, so that a later byte (or the timeout) decides the key.
  bool Pending() const;
  // Nothing more came in time: finishes whatever is pending.
  void FinishPending(std::vector<Key>& keys);

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,         // ESC seen
    kCsi,            // ESC [ and what followed
    kLinuxFunction,  // ESC [ [, the Linux console's F1 to F5
    kSs3,            // ESC O and what followed
    kControlString,  // ESC ], ESC P, ESC _, ESC ^ or ESC X and the string after it
    kStringEscape,   // ESC inside a control string: ST if a backslash follows
    kMouse,          // ESC [ M, an X10 mouse report: its three bytes to come
    kUtf8,           // inside a multi-byte UTF-8 character
    kSkip,           // the rest of an over-long sequence, already reported
  };

  void TakeByte(std::uint8_t byte, std::vector<Key>& keys);
  void Ground(std::uint8_t byte, std::vector<Key>& keys);
  void Escape(std::uint8_t byte, std::vector<Key>& keys);
  void Csi(std::uint8_t byte, std::vector<Key>& keys);
  void LinuxFunction(std::uint8_t byte, std::vector<Key>& keys);
  void Ss3(std::uint8_t byte, std::vector<Key>& keys);
  void ControlString(std::uint8_t byte, std::vector<Key>& keys);
  void StringEscape(std::uint8_t byte, std::vector<Key>& keys);
  void Mouse(std::uint8_t byte, std::vector<Key>& keys);
  void Utf8(std::uint8_t byte, std::vector<Key>& keys);
  void Skip(std::uint8_t byte, std::vector<Key>& keys);

  void StartUtf8(std::uint8_t lead, bool afterEscape);
  void CountSequenceByte(std::vector<Key>& keys);
  void Finish(Key key, std::vector<Key>& keys);
  void Break(std::uint8_t byte, std::vector<Key>& keys);

  Options options_;
  State state_ = State::kGround;
  std::uint8_t sequenceLength_ = 0;  // bytes of the open sequence, ESC included
  bool intermediate_ = false;        // CSI: an intermediate byte came
  bool afterDigit_ = false;          // CSI: the last byte was a digit
  bool altCharacter_ = false;        // UTF-8: the character came right after ESC
  std::uint8_t utf8Missing_ = 0;     // continuation bytes still to come
  std::uint8_t mouseMissing_ = 0;    // bytes of a mouse report still to come
  std::uint8_t utf8Length_ = 0;      // bytes of the whole character
  char32_t codePoint_ = 0;
  bool afterCarriageReturn_ = false;  // newlineIsEnter: a "\n" now is part of "\r\n"
};

}  // namespace zl
