#include "e2e/tmux/tmux_pane.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "support/files.hpp"
#include "support/io.hpp"
#include "support/subprocess.hpp"
#include "support/utf8.hpp"

namespace zl::test {
namespace {

constexpr std::string_view kSessionName = "zl";

// Keys reach the program at once (no wait for a possible Esc sequence), there
// is no status line to take a row, and the pane stays when its shell ends so
// that its exit status can be read.
constexpr std::string_view kConfig =
    "set -g escape-time 0\n"
    "set -g status off\n"
    "set -g remain-on-exit on\n";

// Runs the command in its arguments under a shell that writes its pid to the
// directory $0 and then becomes the program, without core dumps for the
// crash signals.
constexpr std::string_view kLauncher =
    "ulimit -c 0; echo $$ > \"$0/pid.part\" && mv \"$0/pid.part\" \"$0/pid\" && exec \"$@\"";

// $1 is the directory for what the tests read back, $2 is 1 for job control,
// $3 the text to print once the program has ended, $4 the launcher above; the
// rest is the command. A dead pane gets tmux's own notice scrolled in below
// the screen, so the shell waits on the fifo until the test has looked at the
// screen the program left.
constexpr std::string_view kWrapper =
    "dir=$1 jobs=$2 afterwards=$3 launcher=$4\n"
    // Outlives its terminal, to tell the program's status after a hang-up,
    // and the terminal's interrupt character, which reaches it where the
    // program leaves the terminal's settings as they are (wine's console);
    // a trap with a command leaves the program the default action.
    "trap : HUP INT\n"
    "shift 4\n"
    "stty -g > \"$dir/before\"\n"
    "if [ \"$jobs\" = 1 ]; then set -m; fi\n"
    "sh -c \"$launcher\" \"$dir\" \"$@\"\n"
    "status=$?\n"
    // 147 to 150 are stops (SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU): wait, then
    // go on as `fg` would.
    "while [ \"$jobs\" = 1 ] && [ \"$status\" -ge 147 ] && [ \"$status\" -le 150 ]; do\n"
    "  : > \"$dir/stopped\"\n"
    "  read -r line < \"$dir/resume\"\n"
    "  fg > /dev/null\n"
    "  status=$?\n"
    "done\n"
    "printf '%s' \"$afterwards\"\n"
    "stty -g > \"$dir/after\"\n"
    "echo \"$status\" > \"$dir/status.part\" && mv \"$dir/status.part\" \"$dir/status\"\n"
    "read -r line < \"$dir/hold\"\n"
    "exit \"$status\"\n";

std::string TrimRight(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || rest == text.data()) {
    return std::nullopt;
  }
  return value;
}

// A file the pane's shell writes, or one of /proc, which may not be there
// (yet, or any more): empty then.
std::string ReadOrEmpty(const std::filesystem::path& path) {
  return support::ReadFileIfThere(path).value_or("");
}

// Runs argv[0] from PATH with these arguments, no shell in between, and
// collects what it writes.
support::Finished Run(const std::vector<std::string>& argv) {
  // A test run from inside tmux must not make these tmux commands think they
  // are nested in the developer's session. Panes show UTF-8, whatever the
  // locale the tests were started in.
  support::Finished finished = support::Run(
      {.argv = argv,
       .environment = {{"TMUX", std::nullopt}, {"TMUX_PANE", std::nullopt}, {"LC_ALL", "C.UTF-8"}},
       .input = support::Stream::File("/dev/null"),
       .output = support::Stream::Pipe(),
       .errors = support::Stream::Pipe()});
  if (finished.stuck) {
    finished.errors = argv.front() + " did not end within " +
                      std::to_string(support::kStuck.count()) + " s\n" + finished.errors;
  }
  return finished;
}

// Applies one SGR sequence's parameters to the colours.
void ApplySgr(std::string_view parameters, int& foreground, int& background) {
  std::vector<int> values;
  while (true) {
    const std::size_t end = parameters.find_first_of(";:");
    values.push_back(ParseInt(parameters.substr(0, end)).value_or(0));
    if (end == std::string_view::npos) {
      break;
    }
    parameters.remove_prefix(end + 1);
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int value = values[i];
    if (value == 0) {
      foreground = -1;
      background = -1;
    } else if (value >= 30 && value <= 37) {
      foreground = value - 30;
    } else if (value >= 90 && value <= 97) {
      foreground = value - 90 + 8;
    } else if (value == 39) {
      foreground = -1;
    } else if (value >= 40 && value <= 47) {
      background = value - 40;
    } else if (value >= 100 && value <= 107) {
      background = value - 100 + 8;
    } else if (value == 49) {
      background = -1;
    } else if (value == 38 || value == 48) {
      // 256-colour and direct colours: none of the 16 that the program uses.
      int& colour = value == 38 ? foreground : background;
      if (i + 1 < values.size() && values[i + 1] == 5 && i + 2 < values.size()) {
        colour = values[i + 2];
        i += 2;
      } else {
        colour = 1000;
        i = values.size();
      }
    }
  }
}

}  // namespace

const std::string& Screen::Row(int row) const {
  static const std::string kEmpty;
  if (row < 1 || static_cast<std::size_t>(row) > rows.size()) {
    return kEmpty;
  }
  return rows[static_cast<std::size_t>(row - 1)];
}

std::string Screen::Describe() const {
  std::ostringstream out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << std::setw(2) << i + 1 << " |" << rows[i] << "|\n";
  }
  out << "cursor at row " << cursor.row << ", column " << cursor.column << ", "
      << (cursorVisible ? "visible" : "hidden") << '\n';
  return out.str();
}

bool ExpectedScreen::Matches(const Screen& screen) const {
  const int last =
      std::max(static_cast<int>(screen.rows.size()), rows.empty() ? 0 : rows.rbegin()->first);
  for (int row = 1; row <= last; ++row) {
    const auto listed = rows.find(row);
    const std::string expected = listed == rows.end() ? std::string{} : TrimRight(listed->second);
    if (TrimRight(screen.Row(row)) != expected) {
      return false;
    }
  }
  if (cursor && screen.cursor != *cursor) {
    return false;
  }
  return !cursorVisible || screen.cursorVisible == *cursorVisible;
}

std::string ExpectedScreen::Describe() const {
  std::ostringstream out;
  out << "a screen with (every other row empty):\n";
  for (const auto& [row, text] : rows) {
    out << std::setw(2) << row << " |" << text << "|\n";
  }
  if (cursor) {
    out << "cursor at row " << cursor->row << ", column " << cursor->column << '\n';
  }
  if (cursorVisible) {
    out << "cursor " << (*cursorVisible ? "visible" : "hidden") << '\n';
  }
  return out.str();
}

bool TmuxPane::TmuxAvailable() {
  return Run({"tmux", "-V"}).status == 0;
}

TmuxPane::TmuxPane(const std::string& program, PaneSize size, const Launch& launch) {
  static std::atomic<unsigned> sessions{0};
  std::string pattern = (std::filesystem::temp_directory_path() / "zl-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  directory_ = pattern;
  try {
    for (const char* fifo : {"hold", "resume"}) {
      if (::mkfifo((directory_ / fifo).c_str(), 0600) != 0) {
        throw std::system_error(errno, std::generic_category(), "mkfifo");
      }
    }
    std::ofstream(directory_ / "tmux.conf") << kConfig;
    socket_ = "zl-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++);

    std::vector<std::string> command{"new-session", "-d",
                                     "-s",          std::string(kSessionName),
                                     "-x",          std::to_string(size.columns),
                                     "-y",          std::to_string(size.rows)};
    command.insert(command.end(),
                   {"sh", "-c", std::string(kWrapper), "sh", directory_.string(),
                    launch.jobControl ? "1" : "0", launch.afterwards, std::string(kLauncher)});
    if (!launch.environment.empty()) {
      command.emplace_back("env");
      command.insert(command.end(), launch.environment.begin(), launch.environment.end());
    }
    command.push_back(program);
    command.insert(command.end(), launch.arguments.begin(), launch.arguments.end());
    TmuxOrThrow(std::move(command));
    socketPath_ = Display("#{socket_path}");
    const std::string shown = Display("#{pane_width}x#{pane_height}");
    const std::string wanted = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    if (shown != wanted) {
      throw std::runtime_error("the tmux pane is " + shown + ", not " + wanted);
    }
    shellPid_ = ParseInt(Display("#{pane_pid}")).value_or(0);
  } catch (...) {
    // No destructor runs for a half-made session.
    Shutdown();
    throw;
  }
}

void TmuxPane::Shutdown() noexcept {
  std::error_code ignored;
  // The pane's shell ignores the hang-up that killing the server sends, so it
  // would wait on its fifo for ever. Its command line names this session's
  // directory, which tells it from a process that took its pid after it ended.
  if (shellPid_ > 1 &&
      ReadOrEmpty("/proc/" + std::to_string(shellPid_) + "/cmdline").find(directory_.string()) !=
          std::string::npos) {
    ::kill(shellPid_, SIGKILL);
  }
  if (!socket_.empty()) {
    Tmux({"kill-server"});
  }
  // The server leaves its socket file behind, also when it ended with its
  // pane at a hang-up, before it could be asked where that is; one per test
  // adds up.
  if (!socketPath_.empty()) {
    std::filesystem::remove(socketPath_, ignored);
  }
  std::filesystem::remove_all(directory_, ignored);
}

TmuxPane::~TmuxPane() {
  Shutdown();
}

support::Finished TmuxPane::Tmux(std::vector<std::string> arguments) const {
  std::vector<std::string> argv{"tmux",  "-u", "-L",
                                socket_, "-f", (directory_ / "tmux.conf").string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return Run(argv);
}

support::Finished TmuxPane::TmuxOrThrow(std::vector<std::string> arguments) const {
  std::string command = "tmux";
  for (const std::string& argument : arguments) {
    command += ' ' + argument;
  }
  support::Finished result = Tmux(std::move(arguments));
  if (result.status != 0) {
    throw std::runtime_error(command + " failed (" + std::to_string(result.status) +
                             "): " + result.errors);
  }
  return result;
}

std::string TmuxPane::Display(std::string_view format) const {
  std::string out =
      TmuxOrThrow({"display-message", "-p", "-t", std::string(kSessionName), std::string(format)})
          .output;
  while (!out.empty() && out.back() == '\n') {
    out.pop_back();
  }
  return out;
}

void TmuxPane::SendKeys(std::string_view text) const {
  if (!text.empty()) {
    TmuxOrThrow({"send-keys", "-t", std::string(kSessionName), "-l", "--", std::string(text)});
  }
}

void TmuxPane::SendHex(std::string_view bytes) const {
  std::vector<std::string> arguments{"send-keys", "-t", std::string(kSessionName), "-H"};
  for (const char byte : bytes) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned>(static_cast<unsigned char>(byte)));
    arguments.emplace_back(hex);
  }
  if (!bytes.empty()) {
    TmuxOrThrow(std::move(arguments));
  }
}

void TmuxPane::Enter() const {
  SendHex("\r");
}

void TmuxPane::WriteToTerminal(std::string_view bytes) const {
  const std::string tty = Display("#{pane_tty}");
  const int fd = ::open(tty.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(), tty);
  }
  const support::IoResult wrote = support::WriteAll(fd, bytes, support::After(kTimeout));
  ::close(fd);
  if (wrote != support::IoResult::kDone) {
    throw std::runtime_error("writing to " + tty + " failed");
  }
}

void TmuxPane::KillPane() const {
  TmuxOrThrow({"kill-pane", "-t", std::string(kSessionName)});
}

void TmuxPane::ResetPane() const {
  TmuxOrThrow({"send-keys", "-R", "-t", std::string(kSessionName)});
}

::testing::AssertionResult TmuxPane::Resize(PaneSize size, Clock::duration timeout) const {
  TmuxOrThrow({"resize-window", "-t", std::string(kSessionName), "-x", std::to_string(size.columns),
               "-y", std::to_string(size.rows)});
  const std::string wanted = std::to_string(size.columns) + "x" + std::to_string(size.rows);
  const Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    const std::string shown = Display("#{pane_width}x#{pane_height}");
    if (shown == wanted) {
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "the pane stayed " << shown << ", not " << wanted;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

Screen TmuxPane::Capture() const {
  // One tmux command line, so text and cursor are read from the same state.
  const std::string out = TmuxOrThrow({"capture-pane", "-p", "-t", std::string(kSessionName), ";",
                                       "display-message", "-p", "-t", std::string(kSessionName),
                                       "#{cursor_x} #{cursor_y} #{cursor_flag} #{pane_height} "
                                       "#{pane_dead} #{pane_dead_status}"})
                              .output;
  std::vector<std::string> lines = SplitLines(out);
  Screen screen;
  if (lines.empty()) {
    return screen;
  }
  std::istringstream cursor(lines.back());
  lines.pop_back();
  int x = -1;
  int y = -1;
  int flag = 0;
  int height = 0;
  int dead = 0;
  int status = 0;
  cursor >> x >> y >> flag >> height >> dead;
  screen.cursor = {y + 1, x + 1};
  screen.cursorVisible = flag != 0;
  screen.paneDead = dead != 0;
  if (screen.paneDead && cursor >> status) {
    screen.deadStatus = status;
  }
  lines.resize(static_cast<std::size_t>(std::max(height, 0)));
  for (std::string& line : lines) {
    line = TrimRight(line);
  }
  screen.rows = std::move(lines);
  return screen;
}

std::vector<std::vector<StyledCell>> TmuxPane::CaptureWithEscapes() const {
  const std::string out =
      TmuxOrThrow({"capture-pane", "-p", "-e", "-t", std::string(kSessionName)}).output;
  // tmux sends a colour only where it changes, also from one row to the next.
  std::vector<std::vector<StyledCell>> rows(1);
  int foreground = -1;
  int background = -1;
  std::size_t i = 0;
  while (i < out.size()) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == '\n') {
      rows.emplace_back();
      ++i;
    } else if (byte == 0x1B && i + 1 < out.size() && out[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < out.size() && (out[end] < 0x40 || out[end] > 0x7E)) {
        ++end;
      }
      if (end < out.size() && out[end] == 'm') {
        ApplySgr(std::string_view(out).substr(i + 2, end - i - 2), foreground, background);
      }
      i = end + 1;
    } else {
      // A byte that starts no character stands alone.
      const std::size_t length =
          std::min(std::max<std::size_t>(support::Utf8Length(byte), 1), out.size() - i);
      rows.back().push_back({out.substr(i, length), foreground, background});
      i += length;
    }
  }
  if (rows.back().empty()) {
    rows.pop_back();
  }
  return rows;
}

Position TmuxPane::CursorPosition() const {
  std::istringstream in(Display("#{cursor_x} #{cursor_y}"));
  int x = -1;
  int y = -1;
  in >> x >> y;
  return {y + 1, x + 1};
}

bool TmuxPane::CursorVisible() const {
  return Display("#{cursor_flag}") == "1";
}

::testing::AssertionResult TmuxPane::WaitUntil(const std::function<bool(const Screen&)>& done,
                                               std::string_view awaited,
                                               Clock::duration timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (true) {
    const Screen screen = Capture();
    if (done(screen)) {
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "timed out waiting for " << awaited << "\nthe pane showed:\n"
             << screen.Describe();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxPane::WaitFor(const ExpectedScreen& expected,
                                             Clock::duration timeout) const {
  return WaitUntil([&expected](const Screen& screen) { return expected.Matches(screen); },
                   expected.Describe(), timeout);
}

::testing::AssertionResult TmuxPane::WaitForProgramPid(pid_t& pid, Clock::duration timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::filesystem::path file = directory_ / "pid";
  while (!std::filesystem::exists(file)) {
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "the program never started";
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  const std::optional<int> value = ParseInt(ReadOrEmpty(file));
  if (!value || *value <= 1) {
    return ::testing::AssertionFailure() << "unreadable pid '" << ReadOrEmpty(file) << "'";
  }
  pid = *value;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TmuxPane::SendSignal(int signal, Clock::duration timeout) const {
  pid_t pid = 0;
  if (auto started = WaitForProgramPid(pid, timeout); !started) {
    return started;
  }
  if (::kill(pid, signal) != 0) {
    return ::testing::AssertionFailure()
           << "kill(" << pid << ", " << signal << "): " << std::strerror(errno);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TmuxPane::WaitForStop(Clock::duration timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!std::filesystem::exists(directory_ / "stopped")) {
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "timed out waiting for the program to stop\n"
                                           << "the pane showed:\n"
                                           << Capture().Describe();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult TmuxPane::ContinueInForeground(Clock::duration timeout) const {
  std::error_code ignored;
  std::filesystem::remove(directory_ / "stopped", ignored);
  return Release("resume", timeout);
}

std::string TmuxPane::TerminalSettingsNow() const {
  const support::Finished stty = Run({"stty", "-g", "-F", Display("#{pane_tty}")});
  if (stty.status != 0) {
    throw std::runtime_error("stty -g failed: " + stty.errors);
  }
  return stty.output;
}

void TmuxPane::SetTerminalSettings(std::string settings) const {
  while (!settings.empty() && settings.back() == '\n') {
    settings.pop_back();
  }
  const support::Finished stty = Run({"stty", "-F", Display("#{pane_tty}"), settings});
  if (stty.status != 0) {
    throw std::runtime_error("stty " + settings + " failed: " + stty.errors);
  }
}

::testing::AssertionResult TmuxPane::WaitUntilProgramStopped(Clock::duration timeout) const {
  pid_t pid = 0;
  if (auto started = WaitForProgramPid(pid, timeout); !started) {
    return started;
  }
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::filesystem::path stat = "/proc/" + std::to_string(pid) + "/stat";
  while (true) {
    // The state follows the command's name, which is in parentheses.
    const std::string fields = ReadOrEmpty(stat);
    const std::size_t name = fields.rfind(')');
    if (name != std::string::npos && fields.compare(name, 3, ") T") == 0) {
      return ::testing::AssertionSuccess();
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "the program did not stop: " << fields << "the pane showed:\n"
             << Capture().Describe();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxPane::WaitForExit(int& status, Clock::duration timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::filesystem::path file = directory_ / "status";
  while (!std::filesystem::exists(file)) {
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "timed out waiting for the program to end\n"
                                           << "the pane showed:\n"
                                           << Capture().Describe();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
  const std::optional<int> value = ParseInt(ReadOrEmpty(file));
  if (!value) {
    return ::testing::AssertionFailure() << "unreadable exit status '" << ReadOrEmpty(file) << "'";
  }
  status = *value;
  return ::testing::AssertionSuccess();
}

std::string TmuxPane::TerminalSettingsBefore() const {
  return ReadOrEmpty(directory_ / "before");
}

std::string TmuxPane::TerminalSettingsAfter() const {
  return ReadOrEmpty(directory_ / "after");
}

::testing::AssertionResult TmuxPane::ReleaseShell(Clock::duration timeout) const {
  return Release("hold", timeout);
}

::testing::AssertionResult TmuxPane::Release(std::string_view name, Clock::duration timeout) const {
  // Without O_NONBLOCK the open would wait for ever if the shell never got to
  // its read; this way it fails with ENXIO until the shell is there.
  const Clock::time_point deadline = Clock::now() + timeout;
  const std::string hold = (directory_ / name).string();
  while (true) {
    const int fd = ::open(hold.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return ::testing::AssertionSuccess();
    }
    if (errno != ENXIO) {
      return ::testing::AssertionFailure() << hold << ": " << std::strerror(errno);
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "the pane's shell never waited on " << name;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

::testing::AssertionResult TmuxPane::WaitForPaneDeath(int& status, Clock::duration timeout) const {
  const Clock::time_point deadline = Clock::now() + timeout;
  std::optional<pid_t> server;
  while (true) {
    const Screen screen = Capture();
    if (screen.paneDead && screen.deadStatus) {
      status = *screen.deadStatus;
      return ::testing::AssertionSuccess();
    }
    if (screen.paneDead) {
      // A tmux built with libutempter swaps in utempter's SIGCHLD handler
      // while it removes the pane's utmp entry, which happens as the pty
      // closes, so the shell's SIGCHLD can be lost and the shell never reaped
      // (tmux's GitHub reports 311 and 4559). A repeated SIGCHLD makes tmux reap it.
      if (!server) {
        server = ParseInt(Display("#{pid}"));
      }
      if (server) {
        ::kill(*server, SIGCHLD);
      }
    }
    if (Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "timed out waiting for the pane to die\n"
                                           << "the pane showed:\n"
                                           << screen.Describe();
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace zl::test
