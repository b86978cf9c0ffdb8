#pragma once

// The program run in-process (RunProgram, as main() runs it) on a device the
// benchmark controls: to count what the renderer sends, to know in advance
// the bytes the real program must answer a key with, and to write inputs
// that drive the real program through an exact number of turns.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "console/text_screen.hpp"

namespace zl::bench {

// The tick count of the recorded session in tests/e2e/plain/golden.
inline constexpr std::uint32_t kGoldenTicks = 47130;

// The keys the program makes of `bytes`: read from a file or pipe
// (`newlineIsEnter`) or typed on a terminal. What is still open at the end
// is finished as at the end of input.
std::vector<Key> DecodeKeys(std::string_view bytes, bool newlineIsEnter);

// What the program sends to an 80x25 terminal in colour, frame by frame,
// when `typed` (terminal bytes) is typed one key at a time with `ticks`:
// the first frame, then the one each key is answered with. The last frame
// (at the end of the program) is not included.
std::vector<std::string> TerminalFrames(std::uint32_t ticks, std::string_view typed);

}  // namespace zl::bench
