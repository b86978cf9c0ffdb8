#pragma once

// How the benchmarks that time a terminal's round trip start a program on a
// pty (support::PtyProgram): 80x25, in this process's environment less what
// changes the program's output, and a deadline after which a run counts as
// stuck.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/subprocess.hpp"

namespace zl::bench {

inline constexpr int kPtyRows = 25;
inline constexpr int kPtyColumns = 80;
// The terminal type the benchmarks' pty gives the program.
inline constexpr std::string_view kPtyTerm = "xterm";
inline constexpr std::chrono::milliseconds kStuck{5000};

// `argv` with TERM=xterm and LC_ALL=C.UTF-8, and without NO_COLOR,
// ESCDELAY, LINES and COLUMNS.
inline support::Subprocess::Options OnPty(const std::vector<std::string>& argv) {
  return {.argv = argv,
          .environment = {{"TERM", std::string(kPtyTerm)},
                          {"LC_ALL", "C.UTF-8"},
                          {"NO_COLOR", std::nullopt},
                          {"ESCDELAY", std::nullopt},
                          {"COLUMNS", std::nullopt},
                          {"LINES", std::nullopt}}};
}

}  // namespace zl::bench
