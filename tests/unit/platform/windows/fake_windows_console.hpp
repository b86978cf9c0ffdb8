#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/windows_console_api.hpp"
#include "support/terminal_emulator.hpp"

namespace zl::test {

// A console that keeps its modes and code page, records every change and
// what was written, and refuses what it is told to. What it is sent shows
// on `screen`, a strict terminal without bce, as on Windows: carried out by
// the console itself, or, for a console that keeps sequences in its cells
// (wine's), by the terminal it passes its cells on to. Such a console
// carries out CR, BS and TAB itself, breaks a line that fills its row with
// a line end of its own, and erases a blank end instead of drawing it: each
// of these, which would change the screen, is a fault in `cellFaults`.
class FakeWindowsConsole final : public WindowsConsoleApi {
 public:
  std::optional<std::uint32_t> inputMode = 0x1F7;  // as a fresh console has it
  std::optional<std::uint32_t> outputMode = 0x3;
  std::uint32_t codePage = 437;
  bool refusesVirtualTerminal = false;
  bool refusesCodePage = false;
  bool keepsSequencesInCells = false;
  std::vector<std::string> changes;
  std::string written;
  support::TerminalEmulator screen{25, 80, "?", kProfile};
  std::vector<std::string> cellFaults;

  void SetWindow(int rows, int columns) {
    screen = support::TerminalEmulator(rows, columns, "?", kProfile);
  }

  std::optional<std::uint32_t> Mode(WindowsConsoleStream stream) override {
    return stream == WindowsConsoleStream::kInput ? inputMode : outputMode;
  }
  bool SetMode(WindowsConsoleStream stream, std::uint32_t mode) override {
    std::optional<std::uint32_t>& current =
        stream == WindowsConsoleStream::kInput ? inputMode : outputMode;
    if (!current ||
        (stream == WindowsConsoleStream::kOutput && refusesVirtualTerminal && (mode & 0x4))) {
      return false;
    }
    current = mode;
    changes.push_back((stream == WindowsConsoleStream::kInput ? "input " : "output ") + Hex(mode));
    return true;
  }
  std::uint32_t OutputCodePage() override { return codePage; }
  bool SetOutputCodePage(std::uint32_t page) override {
    if (refusesCodePage) {
      return false;
    }
    codePage = page;
    changes.push_back("code page " + std::to_string(page));
    return true;
  }
  bool Write(std::string_view bytes) override {
    written += bytes;
    screen.Feed(bytes);
    if (keepsSequencesInCells) {
      KeepInCells(bytes);
    }
    return true;
  }
  std::optional<WindowsConsoleWindow> Window() override {
    if (!outputMode) {
      return std::nullopt;
    }
    if (keepsSequencesInCells) {
      return WindowsConsoleWindow{.rows = screen.rows(),
                                  .columns = screen.columns(),
                                  .cursorRow = cellRow_,
                                  .cursorColumn = cellsOnLine_ + 1};
    }
    return WindowsConsoleWindow{.rows = screen.rows(),
                                .columns = screen.columns(),
                                .cursorRow = screen.cursorRow(),
                                .cursorColumn = screen.cursorColumn()};
  }

  static std::string Hex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    do {
      text.insert(text.begin(), kDigits[value % 16]);
      value /= 16;
    } while (value != 0);
    return "0x" + text;
  }

 private:
  static constexpr support::TerminalProfile kProfile{.backColourErase = false};

  // One cell a character, whatever it is; the console's own cursor.
  void KeepInCells(std::string_view bytes) {
    for (const char byte : bytes) {
      if ((static_cast<unsigned char>(byte) & 0xC0) == 0x80) {
        continue;  // the rest of a UTF-8 character
      }
      if (byte == '\r' || byte == '\b' || byte == '\t') {
        cellFaults.push_back("a control character the console carries out itself");
      } else if (byte == '\n') {
        if (endsBlank_) {
          cellFaults.push_back("a blank end before a line end, which the console erases");
        }
        cellsOnLine_ = 0;
        cellRow_ = std::min(cellRow_ + 1, screen.rows());
        endsBlank_ = false;
        continue;
      }
      if (++cellsOnLine_ >= screen.columns()) {
        cellFaults.push_back("a line the console breaks");
        cellsOnLine_ = 0;
      }
      endsBlank_ = byte == ' ';
    }
    if (endsBlank_) {
      cellFaults.push_back("a write ending in a blank, which the console erases");
    }
  }

  int cellRow_ = 1;
  int cellsOnLine_ = 0;
  bool endsBlank_ = false;
};

}  // namespace zl::test
