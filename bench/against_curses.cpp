// Bytes the renderer sends against ncurses for the same frames: the recorded
// whole session (tests/e2e/plain/golden, --ticks 47130), a long chat that wraps
// and scrolls (bench/sessions/long_chat.keys) and a random session from the
// stress typist, each drawn frame by frame on an 80x25 xterm-256color
// (`--term NAME`: another type) by the program's FrameRenderer and by
// ncurses. Both start on a terminal they have cleared; bytes are counted as
// the terminal gets them, a line feed as CR LF. Every frame of the renderer
// is checked on the strict terminal emulator: each cell's glyph and colours,
// and the cursor. `--record-long-chat FILE` writes the long chat's lines.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "curses_screen.hpp"
#include "line_sessions.hpp"
#include "platform/core/cp437.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/plain_text_display.hpp"
#include "platform/terminal/terminal_traits.hpp"
#include "program_in_process.hpp"
#include "summary.hpp"
#include "support/files.hpp"
#include "support/terminal_emulator.hpp"

namespace {

using zl::TextScreen;

// The terminal type drawn on; `--term NAME` picks another.
std::string term = "xterm-256color";
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr std::uint32_t kLongChatTicks = 47130;
constexpr std::uint64_t kTypistSeed = 1;
constexpr int kTypistLines = 400;

// The bytes a terminal gets: the tty's output processing (ONLCR, on by
// default) sends each line feed as CR LF.
std::size_t LineBytes(std::string_view bytes) {
  return bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

struct Count {
  std::size_t ours = 0;
  std::size_t curses = 0;
  std::size_t framesOver = 0;  // frames where ours took more bytes
  std::size_t worst = 0;       // the frame with the highest ratio
  std::size_t worstOurs = 0;
  std::size_t worstCurses = 0;
  std::size_t faults = 0;
};

// The renderer's frames must show exactly the screen: the glyph and the
// cells' colours (light grey on black) in every cell, and the cursor.
std::size_t Mismatches(const zl::support::TerminalEmulator& terminal, const TextScreen& screen) {
  std::size_t wrong = terminal.faults().size();
  const zl::support::Colours cellColours{.foreground = 37, .background = 40};
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const zl::support::TerminalCell& cell = terminal.At(row, column);
      if (cell.glyph != zl::GlyphUtf8(screen.At(row, column).code) || cell.colours != cellColours) {
        ++wrong;
      }
    }
  }
  if (screen.cursorHidden() == terminal.cursorVisible()) {
    ++wrong;
  }
  if (!screen.cursorHidden() && !screen.WrapPending() &&
      (terminal.cursorRow() != screen.cursorRow() ||
       terminal.cursorColumn() != screen.cursorColumn())) {
    ++wrong;
  }
  return wrong;
}

Count Measure(const std::vector<TextScreen>& frames) {
  Count count;
  zl::FrameRenderer renderer;
  const zl::TerminalTraits traits = zl::TraitsForTerm(term);
  renderer.SetTraits(traits);
  renderer.SetVisibleArea(kRows, kColumns);
  zl::support::TerminalEmulator terminal(kRows, kColumns, "?",
                                         {.backColourErase = traits.backColourErase,
                                          .rowAndColumnMoves = traits.rowAndColumnMoves,
                                          .eraseCharacters = traits.eraseCharacters,
                                          .scrollUp = traits.scrollUp});
  zl::bench::CursesScreen curses(term, kRows, kColumns);
  // Frame 0, a blank screen, sets both terminals up (ncurses sends its
  // start-up sequences with its first refresh) and is not counted.
  TextScreen blank;
  blank.ClearScreen();
  std::string setUp;
  renderer.RenderFrame(blank, setUp);
  terminal.Feed(setUp);
  curses.Draw(blank);
  double worstRatio = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string out;
    renderer.RenderFrame(frames[i], out);
    terminal.Feed(out);
    count.faults += Mismatches(terminal, frames[i]);
    const std::size_t ours = LineBytes(out);
    const std::size_t theirs = LineBytes(curses.Draw(frames[i]));
    count.ours += ours;
    count.curses += theirs;
    if (ours > theirs) {
      ++count.framesOver;
    }
    const double ratio =
        static_cast<double>(ours) / static_cast<double>(std::max(theirs, std::size_t{1}));
    if (ratio > worstRatio) {
      worstRatio = ratio;
      count.worst = i + 1;
      count.worstOurs = ours;
      count.worstCurses = theirs;
    }
  }
  return count;
}

std::string Plain(const std::vector<TextScreen>& frames) {
  std::string plain;
  for (const TextScreen& frame : frames) {
    if (!plain.empty()) {
      plain += "\f\n";
    }
    zl::PlainTextDisplay::AppendFrame(frame, plain);
  }
  return plain;
}

bool Report(const std::string& name, const std::vector<TextScreen>& frames) {
  const Count count = Measure(frames);
  const double ratio = static_cast<double>(count.ours) / static_cast<double>(count.curses);
  std::printf(
      "%s: %zu frames; renderer %zu bytes, ncurses %zu bytes, ratio %.3f; frames over ncurses: "
      "%zu; worst frame %zu: %zu against %zu bytes; cells or cursor shown wrong: %zu\n",
      name.c_str(), frames.size(), count.ours, count.curses, ratio, count.framesOver, count.worst,
      count.worstOurs, count.worstCurses, count.faults);
  const bool met = ratio <= 0.9 && count.framesOver == 0 && count.faults == 0;
  zl::bench::SummaryRow(
      "2. bytes against ncurses, " + name + " (" + std::to_string(frames.size()) + " frames)",
      zl::bench::Grouped(count.ours) + " B (" + zl::bench::Fixed(ratio, 3) + " ×); worst frame " +
          std::to_string(count.worstOurs) + " B",
      zl::bench::Grouped(count.curses) + " B ncurses " + term + "; that frame " +
          std::to_string(count.worstCurses) + " B",
      "≤ 0.9 ×, no frame more, every cell right", zl::bench::YesNo(met));
  return count.faults == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc == 3 && std::strcmp(argv[1], "--term") == 0) {
    term = argv[2];
  } else if (argc == 3 && std::strcmp(argv[1], "--record-long-chat") == 0) {
    std::string typed;
    zl::bench::SessionFrames(kLongChatTicks, zl::bench::LongChat(&typed));
    std::ofstream(argv[2], std::ios::binary) << typed;
    return 0;
  }
  const std::string golden = ZL_BENCH_GOLDEN_DIR;
  const std::string sessions = ZL_BENCH_SESSIONS_DIR;
  const std::string recorded =
      zl::support::ReadFileIfThere(golden + "/whole_session.keys").value_or("");
  const std::string transcript =
      zl::support::ReadFileIfThere(golden + "/whole_session.txt").value_or("");
  const std::string longChat =
      zl::support::ReadFileIfThere(sessions + "/long_chat.keys").value_or("");
  if (recorded.empty() || transcript.empty() || longChat.empty()) {
    std::fprintf(stderr, "cannot read the recorded sessions\n");
    return 1;
  }

  const std::vector<TextScreen> whole =
      zl::bench::SessionFrames(zl::bench::kGoldenTicks, zl::bench::RecordedLines(recorded));
  if (Plain(whole) != transcript) {
    std::fprintf(stderr, "the recorded session's frames differ from its transcript\n");
    return 1;
  }
  bool right = Report("recorded session", whole);
  right = Report("long chat",
                 zl::bench::SessionFrames(kLongChatTicks, zl::bench::RecordedLines(longChat))) &&
          right;
  right = Report("stress typist, seed " + std::to_string(kTypistSeed),
                 zl::bench::SessionFrames(0, zl::bench::TypistLines(kTypistSeed, kTypistLines))) &&
          right;
  return right ? 0 : 1;
}
