/*
 * Runs the program on a pseudo-terminal and gathers what it writes in one growing buffer, output_,
 * which the waits and the marks refer to. The constructor prepares the terminal, then the options,
 * then the program. The free helpers build on Write, ReadUntil and marks into that buffer.
 * WaitForExit comes last, as it reads to the end and reaps the child.
 */
#include "e2e/pty/pty_session.hpp"

#include <algorithm>
#include <stdexcept>

namespace zl::test {
namespace {

support::Subprocess::Options Options(const Launch& launch, support::PseudoTerminal& terminal) {
  support::Subprocess::Options options{
      .argv = {ZORBIS_LAB_BINARY},
      .inheritEnvironment = false,
      .environment = {{"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}},
      .input = support::Stream::Terminal(),
      .output = support::Stream::Terminal(),
      .errors = support::Stream::Terminal(),
      .terminal = &terminal,
  };
  options.argv.insert(options.argv.end(), launch.arguments.begin(), launch.arguments.end());
  for (const auto& [name, value] : launch.environment) {
    options.environment[name] = value;
  }
  if (launch.erase) {
    // As the user's stty left the terminal before the program starts.
    termios settings = terminal.Settings();
    settings.c_cc[VERASE] = *launch.erase;
    terminal.SetSettings(settings);
  }
  support::Stream* const standard[] = {&options.input, &options.output, &options.errors};
  for (const int fd : launch.closedDescriptors) {
    *standard[fd] = support::Stream::Closed();
  }
  return options;
}

}  // namespace

// terminal_ is declared before program_ and so is built first; Options needs it ready, to change
// its settings and store its address for the child.
PtySession::PtySession(const Launch& launch)
    : terminal_(launch.rows, launch.columns), program_(Options(launch, terminal_)) {
  // The program has its own descriptors of the slave; one kept open here would keep the master
  // from seeing the end when the program exits.
  terminal_.CloseSlave();
  output_.fd = terminal_.master();
}

void PtySession::Write(std::string_view bytes) {
  // Output is collected during the write as well: a program blocked on a full pty would stop
  // reading its input, and the write could not finish.
  if (support::WriteAll(terminal_.master(), bytes, support::After(std::chrono::seconds(10)),
                        {&output_}) != support::IoResult::kDone) {
    throw std::runtime_error("writing to the pty failed");
  }
}

bool PtySession::ReadUntil(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds deadline) {
  return support::ReadUntil(output_, done, support::After(deadline)) == support::IoResult::kDone;
}

bool PtySession::ReadUntilContains(std::string_view text, std::chrono::milliseconds deadline) {
  // Only text that starts in output not yet read at the call counts: with 500 bytes held, the
  // search begins at offset 500.
  const std::size_t from = output_.bytes.size();
  return ReadUntil(
      [&](const std::string& all) { return all.find(text, from) != std::string::npos; }, deadline);
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  // Reading also keeps the pty from filling up while the program ends.
  const support::Deadline end = support::After(deadline);
  // One deadline covers both steps, so reaping gets only the time that reading left.
  support::ReadToEnd({&output_}, end);
  const std::optional<support::ExitStatus> exit = program_.Reap(end);
  if (!exit) {
    return std::nullopt;
  }
  return exit->status;
}

bool ReadBannerFrame(PtySession& session) {
  return session.ReadUntil([](const std::string& all) {
    return all.find(kBannerPrompt) != std::string::npos && all.ends_with("\x1b[?25h");
  });
}

std::string EchoOf(PtySession& session, std::string_view typed) {
  const std::size_t mark = session.Mark();
  session.Write(typed);
  if (!session.ReadUntil([&](const std::string& all) { return all.size() > mark; })) {
    return "";
  }
  // Nothing else may follow: give the program a moment to send more.
  session.ReadUntil([](const std::string&) { return false; }, std::chrono::milliseconds(50));
  return session.Since(mark);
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

std::optional<int> TypeAtTheTitleScreensAndQuit(PtySession& session,
                                                const std::vector<std::string>& lines) {
  // The banner, the notice and five pauses of the log-in come before the
  // user name.
  constexpr std::size_t kPauses = 7;
  for (const std::string& line : lines) {
    session.Write(line);
    session.Write("\r");
  }
  // Three lines leave 7 - 3 = 4 bare Enters before the name; seven or more leave none.
  session.Write(std::string(kPauses - std::min(lines.size(), kPauses), '\r') + "Bob\r3\r");
  return session.WaitForExit();
}

}  // namespace zl::test
