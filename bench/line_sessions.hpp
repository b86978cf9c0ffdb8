#pragma once

// Whole sessions as the screens a terminal shows them in: one frame each
// time the program waits for a typed line, as when each line reaches it in
// one write, and the last screen. The lines come from a recorded file, a
// script that answers what the screen asks, or the stress typist.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/text_screen.hpp"

namespace zl::bench {

// The next typed line (terminal bytes, Enter not included) for the screen
// waiting for it; none ends the input.
using LineSource = std::function<std::optional<std::string>(const TextScreen&)>;

// Runs a session with `ticks`, the lines typed one by one; returns the
// screen at every line's start, then the last one.
std::vector<TextScreen> SessionFrames(std::uint32_t ticks, const LineSource& lines);

// The lines of a file such as tests/e2e/plain/golden/whole_session.keys.
LineSource RecordedLines(const std::string& bytes);

// A long chat: six visits, three to Zorbi and three to A and B, many long
// questions (they wrap and scroll the window), then menu choice 3. The lines
// it types are appended to `typed`, one per line ended by "\n", for a
// recording.
LineSource LongChat(std::string* typed);

// The stress typist's random lines, `lines` of them, then the way to menu
// choice 3.
LineSource TypistLines(std::uint64_t seed, int lines);

}  // namespace zl::bench
