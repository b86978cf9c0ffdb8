/*
 * Runs the program under test as a child process, over pipes or on a pseudo-terminal, and gathers
 * its output and exit status. RunningProgram forks in its constructor; Type, WaitForFrames and
 * Finish then go through Pump, which polls the pipes and appends what arrives to one shared
 * result. Finish closes the input, drains both outputs and only then reaps the child. RunWithInput
 * wraps that order in one call, while RunOnDumbTerminal has its own loop over a pty. The remaining
 * functions treat output as frames of rows, to count, split, check or compare them.
 */
#include "plain/plain_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace zl::plain {
namespace {

// Only a guard against a program that hangs, so that the test fails instead
// of waiting for ever; no result depends on it.
constexpr int kStuckMs = 30'000;

// The form feed has a line to itself, so the line feed that ends a frame's last row stays with the
// frame.
constexpr std::string_view kSeparator = "\f\n";

// The test's environment without TERM, in a UTF-8 locale, with `extra`
// added (and taking the place of what it names).
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> variables;
  // The '=' must follow directly: "LC_ALL=C" is named by "LC_ALL" but not by "LC".
  const auto named = [](std::string_view entry, std::string_view name) {
    return entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=';
  };
  const auto replaced = [&](std::string_view entry) {
    const std::string_view name = entry.substr(0, entry.find('='));
    return name == "TERM" || name == "LC_ALL" ||
           std::any_of(extra.begin(), extra.end(),
                       [&](const std::string& added) { return named(added, name); });
  };
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!replaced(*entry)) {
      variables.emplace_back(*entry);
    }
  }
  // The inherited LC_ALL is dropped in any case, so the default is needed unless `extra` brings
  // its own.
  if (std::none_of(extra.begin(), extra.end(),
                   [&](const std::string& added) { return named(added, "LC_ALL"); })) {
    variables.emplace_back("LC_ALL=C.UTF-8");
  }
  variables.insert(variables.end(), extra.begin(), extra.end());
  return variables;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive them and stay
// unchanged. The null at the end is how execve finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: the program, or exit status 127.
[[noreturn]] void Exec(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> argv{ZORBIS_LAB_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<std::string> envp = ChildEnvironment(extraEnvironment);
  // The test ignores SIGPIPE; the program must start with the default.
  ::signal(SIGPIPE, SIG_DFL);
  ::execve(argv[0].c_str(), Pointers(argv).data(), Pointers(envp).data());
  ::_exit(127);
}

// Close-on-exec keeps the pipes' original descriptors out of the program. If it inherited the
// writing end of its own input, it would never see that input end.
void MakePipe(std::array<int, 2>& ends) {
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
  }
}

// Waits for the child and gives its exit status, or 128 plus the signal's number: a child ended by
// SIGKILL (9) gives 137. It gives -1 if waitpid itself fails.
int Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The -1 makes a second call do nothing, and poll passes over a negative descriptor.
void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// Appends what one read gives; false at the end (or an error, which a pty
// master reports once the other side is closed).
bool ReadSome(int fd, std::string& into) {
  std::array<char, 4096> buffer{};
  ssize_t got;
  do {
    got = ::read(fd, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  if (got <= 0) {
    return false;
  }
  into.append(buffer.data(), static_cast<std::size_t>(got));
  return true;
}

// UTF-8 characters in `row`, or nullopt if it is not well-formed UTF-8.
std::optional<std::size_t> CharacterCount(std::string_view row) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < row.size(); ++count) {
    const auto lead = static_cast<unsigned char>(row[i]);
    // The lead byte gives the length: "é░" is C3 A9 E2 96 91, so steps of 2 and 3 bytes make a
    // count of 2.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only start an overlong form, and
    // leads above 0xF4 lie past U+10FFFF. The length check also keeps the loop below inside `row`.
    if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > row.size()) {
      return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(row[i + k]) & 0xC0) != 0x80) {
        return std::nullopt;
      }
    }
    i += length;
  }
  return count;
}

std::string Shown(std::string_view frame) {
  std::ostringstream shown;
  for (int row = 1; row <= kFrameRows; ++row) {
    shown << (row < 10 ? " " : "") << row << "|" << FrameRow(frame, row) << "\n";
  }
  return shown.str();
}

}  // namespace

// With an input file the child reads that file directly; `in` stays at -1, so input_ does too and
// Type has nothing to write to.
RunningProgram::RunningProgram(const Options& options) {
  // Writing to a program that has ended must fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  std::array<int, 2> in{-1, -1};
  std::array<int, 2> out{-1, -1};
  std::array<int, 2> err{-1, -1};
  int file = -1;
  if (options.inputFile) {
    file = ::open(options.inputFile->c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
      throw std::runtime_error("cannot open " + *options.inputFile);
    }
  } else {
    MakePipe(in);
  }
  MakePipe(out);
  MakePipe(err);
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  }
  // dup2 clears close-on-exec on the copies, so just the three standard descriptors outlive the
  // exec from among these.
  if (pid_ == 0) {
    ::dup2(file >= 0 ? file : in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    Exec(options.arguments, options.environment);
  }
  // The parent must let go of the child's ends: while it held out[1] or err[1] itself, reading the
  // other end would never report the end.
  for (int fd : {file, in[0], out[1], err[1]}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  input_ = in[1];
  output_ = out[0];
  errors_ = err[0];
}

// After Finish pid_ is -1 and nothing is left to kill. Otherwise the child is killed before Reap,
// which would wait for as long as it ran.
RunningProgram::~RunningProgram() {
  CloseInput();
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    Reap(pid_);
  }
  CloseFd(output_);
  CloseFd(errors_);
}

void RunningProgram::CloseInput() {
  CloseFd(input_);
}

// Does one round of polling: takes what output and errors have ready and, given `toWrite`, writes
// some of it and cuts that off its front. False means kStuckMs passed in silence or poll failed;
// true does not promise that anything moved, so callers loop on their own condition.
bool RunningProgram::Pump(std::string_view* toWrite) {
  std::array<pollfd, 3> fds{pollfd{output_, POLLIN, 0}, pollfd{errors_, POLLIN, 0},
                            pollfd{toWrite != nullptr ? input_ : -1, POLLOUT, 0}};
  const int ready = ::poll(fds.data(), fds.size(), kStuckMs);
  if (ready == 0) {
    return false;
  }
  if (ready < 0) {
    return errno == EINTR;
  }
  // A closed pipe may report POLLHUP without POLLIN. Reading on either one takes what is still
  // buffered first, and closes the descriptor only once a read gives nothing.
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
      !ReadSome(output_, finished_.output)) {
    CloseFd(output_);
  }
  if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 &&
      !ReadSome(errors_, finished_.errors)) {
    CloseFd(errors_);
  }
  // Any event leads to a write, an error too: once the reader is gone the write fails with EPIPE,
  // and dropping the rest lets Type's loop end.
  if (toWrite != nullptr && fds[2].revents != 0) {
    const ssize_t wrote = ::write(input_, toWrite->data(), toWrite->size());
    if (wrote > 0) {
      toWrite->remove_prefix(static_cast<std::size_t>(wrote));
    } else if (wrote < 0 && errno != EINTR && errno != EAGAIN) {
      toWrite->remove_prefix(toWrite->size());  // the program has stopped reading
    }
  }
  return true;
}

void RunningProgram::Type(std::string_view bytes) {
  while (!bytes.empty() && input_ >= 0) {
    if (!Pump(&bytes)) {
      ADD_FAILURE() << "the program took no input for " << kStuckMs << " ms";
      return;
    }
  }
}

// Frames already collected count without another read. False means the output ended, or stalled,
// before `count` frames were complete.
bool RunningProgram::WaitForFrames(std::size_t count) {
  while (CompleteFrames(finished_.output) < count) {
    if (output_ < 0 || !Pump(nullptr)) {
      return false;
    }
  }
  return true;
}

Finished RunningProgram::Finish() {
  CloseInput();
  // Both pipes are drained before Reap, since a child blocked on a full pipe would never exit. The
  // time limit holds for each wait, not for the whole run.
  while (output_ >= 0 || errors_ >= 0) {
    if (!Pump(nullptr)) {
      ADD_FAILURE() << "the program did not end within " << kStuckMs << " ms of its input's end";
      ::kill(pid_, SIGKILL);
      break;
    }
  }
  CloseFd(output_);
  CloseFd(errors_);
  finished_.exitStatus = Reap(pid_);
  // The process number may be used again once reaped, so the destructor must not signal it.
  pid_ = -1;
  return finished_;
}

Finished RunWithInput(const std::vector<std::string>& arguments, std::string_view input) {
  RunningProgram program({.arguments = arguments});
  program.Type(input);
  return program.Finish();
}

// The pty is the child's standard input, output and error at once, so error text lands in `output`
// and `errors` stays empty.
Finished RunOnDumbTerminal(const std::vector<std::string>& arguments, std::string_view keys) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) {
    throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // ChildEnvironment drops the inherited TERM, but what is passed here is still added.
    Exec(arguments, {"TERM=dumb"});
  }
  Finished finished;
  // Typed before the program has taken the terminal into raw mode, the keys
  // would go through the line discipline; its first frame comes after that.
  bool open = true;
  pollfd ready{master, POLLIN, 0};
  // If the program ends before its first frame, `open` turns false and the loops below are
  // skipped.
  while (open && CompleteFrames(finished.output) < 1) {
    open = ::poll(&ready, 1, kStuckMs) > 0 && ReadSome(master, finished.output);
  }
  std::string_view rest = keys;
  while (open && !rest.empty()) {
    const ssize_t wrote = ::write(master, rest.data(), rest.size());
    if (wrote <= 0) {
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(wrote));
    // Keep the program's output moving, or it could block before reading.
    while (::poll(&ready, 1, 0) > 0 && (open = ReadSome(master, finished.output))) {
    }
  }
  while (open) {
    if (::poll(&ready, 1, kStuckMs) <= 0) {
      ADD_FAILURE() << "the program on the terminal did not end within " << kStuckMs << " ms";
      ::kill(pid, SIGKILL);
      break;
    }
    open = ReadSome(master, finished.output);
  }
  ::close(master);
  finished.exitStatus = Reap(pid);
  // The terminal itself ends each line with CR LF (its output processing,
  // which the program leaves on so that plain text starts every row at the
  // left); the program wrote bare line feeds.
  std::string written;
  // Drops a CR only directly before an LF: "a\r\n" becomes "a\n", while a CR elsewhere stays and
  // WellFormed reports it.
  for (std::size_t i = 0; i < finished.output.size(); ++i) {
    if (!(finished.output[i] == '\r' && i + 1 < finished.output.size() &&
          finished.output[i + 1] == '\n')) {
      written += finished.output[i];
    }
  }
  finished.output = written;
  return finished;
}

std::size_t CompleteFrames(std::string_view output) {
  // k frames and k - 1 separators end 25k - 1 lines.
  const auto lines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
  // With 24 rows a frame, 24 line feeds give 25 / 25 = 1 frame, 48 still give 1 (49 / 25), and 49,
  // with the separator's own, give 2.
  return (lines + 1) / (kFrameRows + 1);
}

// Empty output has no frames, but output that ends in a separator has an empty last one, which
// WellFormed rejects at row 1.
std::vector<std::string> SplitFrames(std::string_view output) {
  std::vector<std::string> frames;
  if (output.empty()) {
    return frames;
  }
  for (;;) {
    const std::size_t end = output.find(kSeparator);
    frames.emplace_back(output.substr(0, end));
    if (end == std::string_view::npos) {
      return frames;
    }
    output.remove_prefix(end + kSeparator.size());
  }
}

// Rows count from 1. A row past the frame's end comes back empty, just as a blank one does.
std::string FrameRow(std::string_view frame, int row) {
  for (int skipped = 1; skipped < row; ++skipped) {
    const std::size_t end = frame.find('\n');
    if (end == std::string_view::npos) {
      return {};
    }
    frame.remove_prefix(end + 1);
  }
  return std::string(frame.substr(0, frame.find('\n')));
}

::testing::AssertionResult WellFormed(std::string_view output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    // A form feed passes only alone on its line, between two line feeds; at the very start or end
    // of the output it counts as a stray control byte.
    const bool separator = byte == '\f' && i > 0 && output[i - 1] == '\n' &&
                           i + 1 < output.size() && output[i + 1] == '\n';
    if ((byte < 0x20 && byte != '\n' && !separator) || byte == 0x7F) {
      return ::testing::AssertionFailure()
             << "control byte " << static_cast<int>(byte) << " at offset " << i;
    }
  }
  const std::vector<std::string> frames = SplitFrames(output);
  if (frames.empty()) {
    return ::testing::AssertionFailure() << "no frame at all";
  }
  for (std::size_t f = 0; f < frames.size(); ++f) {
    std::string_view rest = frames[f];
    for (int row = 1; row <= kFrameRows; ++row) {
      const std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        return ::testing::AssertionFailure()
               << "frame " << f + 1 << " ends before the end of row " << row;
      }
      const std::string_view text = rest.substr(0, end);
      const std::optional<std::size_t> characters = CharacterCount(text);
      // The limit is in characters, not bytes: 80 box-drawing characters take 240 bytes and still
      // fit.
      if (!characters || *characters > 80 || (!text.empty() && text.back() == ' ')) {
        return ::testing::AssertionFailure()
               << "frame " << f + 1 << ", row " << row << " is not a trimmed row of at most 80 "
               << "UTF-8 characters: '" << text << "'";
      }
      rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) {
      return ::testing::AssertionFailure() << "frame " << f + 1 << " has more than 24 rows";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameTranscript(std::string_view expected, std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  const std::vector<std::string> want = SplitFrames(expected);
  const std::vector<std::string> got = SplitFrames(actual);
  std::size_t f = 0;
  while (f < want.size() && f < got.size() && want[f] == got[f]) {
    ++f;
  }
  auto failure = ::testing::AssertionFailure();
  failure << want.size() << " frames expected, " << got.size() << " came; ";
  // Both lists cannot run out together, because equal frames would join to equal texts, and those
  // returned above.
  if (f == want.size() || f == got.size()) {
    return failure << "the first " << f << " are the same, then "
                   << (f == want.size() ? "extra frames came" : "the output ended");
  }
  failure << "frame " << f + 1 << " is the first to differ, in row";
  for (int row = 1; row <= kFrameRows; ++row) {
    if (FrameRow(want[f], row) != FrameRow(got[f], row)) {
      failure << " " << row;
    }
  }
  return failure << ".\nexpected:\n" << Shown(want[f]) << "actual:\n" << Shown(got[f]);
}

// Binary mode keeps the bytes as they are, for comparison with the program's output.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace zl::plain
