// The frames the console is sent, on a console that carries out the
// sequences and on one that keeps them in its cells: the recorded session
// run in-process, each frame played on a strict terminal beside the frame a
// Linux terminal gets.

#include "platform/windows/windows_console.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "platform/memory/memory_device.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_display.hpp"
#include "platform/windows/windows_console_output.hpp"
#include "platform/windows/windows_console_setup.hpp"
#include "platform/windows/windows_console_traits.hpp"
#include "program/program.hpp"
#include "support/files.hpp"
#include "unit/platform/windows/fake_windows_console.hpp"

namespace zl::test {
namespace {

using support::TerminalEmulator;

// Seeds the program's generator in place of the clock, so that the recorded keys meet the same
// answers in every run.
constexpr std::uint32_t kRecordedTicks = 47130;

std::vector<Key> RecordedKeys() {
  const std::string typed = support::ReadFile(ZL_PLAIN_GOLDEN_DIR "/whole_session.keys");
  std::vector<Key> keys;
  KeyDecoder decoder(KeyDecoder::Options{.newlineIsEnter = true});
  decoder.Feed(std::span(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size()), keys);
  // Must follow the last Feed: keys the decoder still holds back, waiting for more bytes, are
  // added here.
  decoder.FinishPending(keys);
  return keys;
}

::testing::AssertionResult SameScreen(const TerminalEmulator& shown,
                                      const TerminalEmulator& linux) {
  // Rows and columns count from 1, and the bounds are those of `linux`, so both terminals must
  // have the same size.
  for (int row = 1; row <= linux.rows(); ++row) {
    if (shown.RowText(row) != linux.RowText(row)) {
      return ::testing::AssertionFailure() << "row " << row << ": " << shown.RowText(row)
                                           << "\ninstead of " << linux.RowText(row);
    }
    // RowText gives only the characters, so the colours are compared cell by cell.
    for (int column = 1; column <= linux.columns(); ++column) {
      if (!(shown.At(row, column).colours == linux.At(row, column).colours)) {
        return ::testing::AssertionFailure() << "colours at row " << row << ", column " << column;
      }
    }
  }
  // A hidden cursor may stand anywhere: its place counts only when both terminals show it.
  if (shown.cursorVisible() != linux.cursorVisible() ||
      (linux.cursorVisible() &&
       (shown.cursorRow() != linux.cursorRow() || shown.cursorColumn() != linux.cursorColumn()))) {
    return ::testing::AssertionFailure()
           << "the cursor at " << shown.cursorRow() << "," << shown.cursorColumn() << " instead of "
           << linux.cursorRow() << "," << linux.cursorColumn();
  }
  return ::testing::AssertionSuccess();
}

// `columns` sets the window, both renderers and the program's screen alike; the flag also decides
// which kind of output the probe must find.
struct PortCase {
  const char* name;
  bool keepsSequencesInCells;
  int columns;
};

class WindowsConsolePortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(WindowsConsolePortTest, TheRecordedSessionShowsTheLinuxScreenAtEveryFrame) {
  const PortCase& port = GetParam();
  FakeWindowsConsole console;
  console.keepsSequencesInCells = port.keepsSequencesInCells;
  // Replaces the emulator, and with it all it has shown and recorded, so it comes before anything
  // is written.
  console.SetWindow(TextScreen::kHeight, port.columns);
  WindowsConsoleUndoList undoList(console);
  ASSERT_EQ(TakeWindowsConsole(console, undoList), WindowsConsoleSetup::kTaken);
  // The probe gets only the console, not the flag. When sequences stay in cells, Window counts
  // their bytes as columns: a four-byte sequence at the start of a line leaves the cursor at
  // column 5, not 1.
  const WindowsConsoleOutput output = ProbeWindowsConsoleOutput(console);
  ASSERT_EQ(output, port.keepsSequencesInCells ? WindowsConsoleOutput::kKeepsSequencesInCells
                                               : WindowsConsoleOutput::kCarriesOutSequences);
  WindowsConsolePort consolePort(console, undoList, output);
  TerminalDisplay display({.colour = true, .traits = kWindowsConsoleTraits}, consolePort);

  // The frames as the renderer makes them for the console, and for an
  // xterm on Linux, each on a terminal of its own.
  FrameRenderer own;
  own.SetTraits(kWindowsConsoleTraits);
  own.SetVisibleArea(TextScreen::kHeight, port.columns);
  FrameRenderer linux;
  linux.SetTraits(TraitsForTerm("xterm-256color"));
  linux.SetVisibleArea(TextScreen::kHeight, port.columns);
  TerminalEmulator linuxScreen(TextScreen::kHeight, port.columns, "?");

  int frames = 0;
  const auto present = [&](const TextScreen& screen) {
    // `written` holds everything since the set-up, so this marks where the frame's bytes begin.
    const std::size_t before = console.written.size();
    display.Present(screen);
    std::string ownFrame;
    own.RenderFrame(screen, ownFrame);
    // Only a console that carries out sequences must get the renderer's bytes unchanged; for the
    // other, the resulting screen alone is compared.
    if (!port.keepsSequencesInCells) {
      ASSERT_EQ(console.written.substr(before), ownFrame) << "frame " << frames;
    }
    std::string linuxFrame;
    linux.RenderFrame(screen, linuxFrame);
    linuxScreen.Feed(linuxFrame);
    ASSERT_TRUE(SameScreen(console.screen, linuxScreen)) << "frame " << frames;
    ++frames;
  };
  MemoryDevice device([&](const TextScreen& screen, bool /*lineStarts*/) {
    present(screen);
    // A failed ASSERT in `present` leaves only that lambda. The exception carries the stop out
    // through RunProgram, so the session ends at the first wrong frame.
    if (HasFatalFailure()) {
      throw std::runtime_error("stopped");
    }
  });
  const std::vector<Key> keys = RecordedKeys();
  device.Press(keys);
  TextScreen screen(TextScreen::WidthFor(port.columns));
  ASSERT_NO_THROW(RunProgram(screen, device, kRecordedTicks));
  // The device no longer calls back once the run is over, so the final screen is presented by
  // hand.
  present(screen);
  EXPECT_EQ(device.KeysLeft(), 0u);
  // Guards against a session that passes because hardly any frame was compared; `frames` counts
  // only those that matched.
  EXPECT_GT(frames, static_cast<int>(keys.size()));
  // Faults gather over the whole session, set-up and probe included. Comparing with an empty list
  // makes a failure print them.
  EXPECT_EQ(console.screen.faults(), std::vector<std::string>{});
  EXPECT_EQ(console.screen.clampedMoves(), 0u) << console.screen.firstClampedMove();
  // Stays empty by itself when the console carries out sequences, since the fake then keeps no
  // cells.
  EXPECT_EQ(console.cellFaults, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Consoles, WindowsConsolePortTest,
                         ::testing::Values(PortCase{"CarriesOutSequences80", false, 80},
                                           PortCase{"CarriesOutSequences40", false, 40},
                                           PortCase{"KeepsSequencesInCells80", true, 80},
                                           PortCase{"KeepsSequencesInCells40", true, 40}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl::test
