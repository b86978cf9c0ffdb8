/*
 * Stands in for the Windows console, keeping its modes and code page in plain fields. A test sets
 * the fields, runs code against the ConsoleApi methods, then reads changes and written. Accepted
 * changes are recorded in call order; refused ones leave state and record as they were.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows/console_api.hpp"

namespace zl::test {

// A console that keeps its modes and code page, records every change and
// what was written, and refuses what it is told to.
class FakeConsole final : public ConsoleApi {
 public:
  // An empty mode stands for a stream that is not a console: Mode gives nothing and SetMode fails.
  std::optional<std::uint32_t> inputMode = 0x1F7;  // as a fresh console has it
  std::optional<std::uint32_t> outputMode = 0x3;
  std::uint32_t codePage = 437;
  bool refusesVirtualTerminal = false;
  bool refusesCodePage = false;
  std::vector<std::string> changes;
  std::string written;

  std::optional<std::uint32_t> Mode(ConsoleStream stream) override {
    return stream == ConsoleStream::kInput ? inputMode : outputMode;
  }
  bool SetMode(ConsoleStream stream, std::uint32_t mode) override {
    std::optional<std::uint32_t>& current =
        stream == ConsoleStream::kInput ? inputMode : outputMode;
    // 0x4 is the virtual-terminal output bit, so 0xf is refused while 0x3 still passes.
    if (!current || (stream == ConsoleStream::kOutput && refusesVirtualTerminal && (mode & 0x4))) {
      return false;
    }
    current = mode;
    changes.push_back((stream == ConsoleStream::kInput ? "input " : "output ") + Hex(mode));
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
    return true;
  }

  static std::string Hex(std::uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    // Digits come lowest first, so each goes in front: 0x1F7 gives 7, f, 1. The body runs once
    // even for 0, giving 0x0.
    do {
      text.insert(text.begin(), kDigits[value % 16]);
      value /= 16;
    } while (value != 0);
    return "0x" + text;
  }
};

}  // namespace zl::test
