#pragma once

// A program started on a pseudo-terminal of its own, seen from the master
// side: what the benchmarks that time a terminal's round trip drive.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace zl::bench {

using Clock = std::chrono::steady_clock;

class PtyChild {
 public:
  // Starts `argv` on an 80x25 pty with the environment of this process,
  // less what changes the program's output (NO_COLOR, ESCDELAY), and
  // TERM=xterm. Throws std::runtime_error when that fails.
  explicit PtyChild(const std::vector<std::string>& argv);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int master() const { return master_; }
  void Write(std::string_view bytes);
  // Reads until exactly `count` more bytes have come, appending them to
  // `into`; never reads past them. False if the pty closed or nothing came
  // for `stuckMs` first.
  bool ReadExactly(std::size_t count, std::string& into, int stuckMs = 5000);
  // Reads until the other side has closed (read gives EOF or EIO); false if
  // that took longer than `stuckMs`.
  bool ReadToEnd(std::string& into, int stuckMs = 5000);
  // Closes the master (the program gets SIGHUP) and waits for the program;
  // kills it if it does not end within a few seconds.
  void End();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
};

}  // namespace zl::bench
