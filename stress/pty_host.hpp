#pragma once

// One pseudo-terminal for the whole run, as a terminal window, and the
// program started on it again and again, as from a shell. The driver keeps
// the slave side open too, to read its settings before a start and after an
// exit, which also keeps the master readable after the program has gone.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stress {

using Clock = std::chrono::steady_clock;

class PtyHost {
 public:
  // Everything the program writes goes to `output` as it is read.
  PtyHost(int rows, int columns, std::function<void(std::string_view)> output);
  ~PtyHost();
  PtyHost(const PtyHost&) = delete;
  PtyHost& operator=(const PtyHost&) = delete;

  // TIOCSWINSZ on the master: the kernel sends SIGWINCH to the program.
  void SetSize(int rows, int columns);
  termios Settings() const;
  void SetSettings(const termios& settings);
  // Drops typed bytes nobody has read.
  void FlushInput();

  void Start(const std::vector<std::string>& arguments,
             const std::vector<std::string>& environment);
  bool running() const { return pid_ > 0 && !status_; }
  // The program's wait status once it has ended (checked without blocking).
  std::optional<int> ExitStatus();
  void Kill();

  // Writes all of `bytes`, reading the program's output meanwhile so that
  // neither side can block the other; false when the deadline passes.
  bool Send(std::string_view bytes, Clock::time_point deadline);
  // Reads what the program wrote, waiting up to `wait` for the first byte;
  // true when something came.
  bool Pump(std::chrono::milliseconds wait);

 private:
  void ReadAvailable();

  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::function<void(std::string_view)> output_;
};

}  // namespace stress
