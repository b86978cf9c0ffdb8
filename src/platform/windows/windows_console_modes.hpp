#pragma once

#include <cstdint>

namespace zl {

// The console mode bits the program sets or clears, by their Windows names'
// values (wincon.h), so that the pieces that only reckon with modes need no
// Windows header.
namespace console_mode {
// Input.
inline constexpr std::uint32_t kProcessedInput = 0x0001;
inline constexpr std::uint32_t kLineInput = 0x0002;
inline constexpr std::uint32_t kEchoInput = 0x0004;
inline constexpr std::uint32_t kWindowInput = 0x0008;
inline constexpr std::uint32_t kMouseInput = 0x0010;
inline constexpr std::uint32_t kVirtualTerminalInput = 0x0200;
// Output.
inline constexpr std::uint32_t kProcessedOutput = 0x0001;
inline constexpr std::uint32_t kVirtualTerminalProcessing = 0x0004;
inline constexpr std::uint32_t kDisableNewlineAutoReturn = 0x0008;
}  // namespace console_mode

inline constexpr std::uint32_t kUtf8CodePage = 65001;

// Raw keys: no line editing, no echo, Ctrl-C a key like any other, window
// size changes reported; the rest as found.
constexpr std::uint32_t RawInputMode(std::uint32_t found) {
  using namespace console_mode;
  return (found &
          ~(kProcessedInput | kLineInput | kEchoInput | kMouseInput | kVirtualTerminalInput)) |
         kWindowInput;
}

// The renderer's sequences interpreted, and a glyph in the last column
// leaving the cursor there, as on a VT100.
constexpr std::uint32_t VirtualTerminalOutputMode(std::uint32_t found) {
  using namespace console_mode;
  return found | kProcessedOutput | kVirtualTerminalProcessing | kDisableNewlineAutoReturn;
}

}  // namespace zl
