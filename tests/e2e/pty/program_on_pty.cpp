/*
 * Starts the program on a pseudo-terminal with a fixed base environment, types at it and judges it
 * by the raw bytes that come back. StartProgram has to come first, since the other helpers write
 * to and read from the program it started. They share the output gathered in the PtyProgram, which
 * EchoOf relies on only to grow.
 */
#include "e2e/pty/program_on_pty.hpp"

#include <algorithm>
#include <chrono>

namespace zl::test {

void StartProgram(support::PtyProgram& pty, const Launch& launch) {
  support::Subprocess::Options options{
      .argv = {ZORBIS_LAB_BINARY},
      .inheritEnvironment = false,
      .environment = {{"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}},
  };
  options.argv.insert(options.argv.end(), launch.arguments.begin(), launch.arguments.end());
  for (const auto& [name, value] : launch.environment) {
    options.environment[name] = value;
  }
  if (launch.erase) {
    // As the user's stty left the terminal before the program starts.
    termios settings = pty.terminal().Settings();
    settings.c_cc[VERASE] = *launch.erase;
    pty.terminal().SetSettings(settings);
  }
  // Indexed by descriptor number, so the order must stay input, output, errors, and only 0 to 2
  // are valid.
  support::Stream* const standard[] = {&options.input, &options.output, &options.errors};
  for (const int fd : launch.closedDescriptors) {
    *standard[fd] = support::Stream::Closed();
  }
  pty.Start(options);
}

bool ReadBannerFrame(support::PtyProgram& pty) {
  return pty.ReadUntil([](const std::string& all) {
    return all.find(kBannerPrompt) != std::string::npos && all.ends_with("\x1b[?25h");
  });
}

std::string EchoOf(support::PtyProgram& pty, std::string_view typed) {
  // Taken before the write, so that an answer arriving at once still counts as new.
  const std::size_t mark = pty.output().size();
  if (!pty.Write(typed) ||
      !pty.ReadUntil([&](const std::string& all) { return all.size() > mark; })) {
    return "";
  }
  // Nothing else may follow: give the program a moment to send more.
  pty.ReadUntil([](const std::string&) { return false; },
                support::After(std::chrono::milliseconds(50)));
  return pty.output().substr(mark);
}

std::string EveryByteButLineEdits() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != 8 && b != 0x7f && b != 0x1b) {
      bytes += static_cast<char>(b);
    }
  }
  return bytes;
}

std::optional<support::ExitStatus> TypeAtTheTitleScreensAndQuit(
    support::PtyProgram& pty, const std::vector<std::string>& lines) {
  // The banner, the notice and five pauses of the log-in come before the
  // user name.
  constexpr std::size_t kPauses = 7;
  for (const std::string& line : lines) {
    if (!pty.Write(line) || !pty.Write("\r")) {
      return std::nullopt;
    }
  }
  // With two lines given, 7 - 2 = 5 bare Enters follow; the min keeps the unsigned subtraction
  // from wrapping when more than seven are passed.
  if (!pty.Write(std::string(kPauses - std::min(lines.size(), kPauses), '\r') + "Bob\r3\r")) {
    return std::nullopt;
  }
  return pty.WaitForExit();
}

}  // namespace zl::test
