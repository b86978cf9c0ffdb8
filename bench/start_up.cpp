// Start-up on a pty: from the fork and exec of the program until its whole
// title-banner frame has come (every byte of it, up to the cursor shown at
// the "? " of row 23, checked against the frame the session makes
// in-process), against /bin/true on the same kind of pty until its end (the
// master reads end of file), taking turns, many times.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "on_pty.hpp"
#include "program_in_process.hpp"
#include "summary.hpp"
#include "support/pty_program.hpp"

namespace zl::bench {
namespace {

constexpr int kRepetitions = 200;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count());
}

int Main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : ZL_BENCH_PROGRAM;
  const std::string banner = TerminalFrames(0, "").at(0);
  std::vector<double> programNs;
  std::vector<double> trueNs;
  for (int i = 0; i < kRepetitions; ++i) {
    {
      const Clock::time_point start = Clock::now();
      support::PtyProgram pty(kPtyRows, kPtyColumns, OnPty({program, "--ticks", "0"}));
      const bool complete = pty.ReadUntilSize(banner.size(), support::After(kStuck));
      programNs.push_back(Since(start));
      if (!complete || pty.output() != banner) {
        std::fprintf(stderr, "run %d: the first frame is not the title banner's\n", i);
        return 1;
      }
    }
    {
      const Clock::time_point start = Clock::now();
      support::PtyProgram pty(kPtyRows, kPtyColumns, OnPty({"/bin/true"}));
      const bool ended = pty.ReadToEnd(support::After(kStuck));
      trueNs.push_back(Since(start));
      if (!ended) {
        std::fprintf(stderr, "run %d: /bin/true did not end\n", i);
        return 1;
      }
    }
  }
  const double programMedian = Percentile(programNs, 0.5);
  const double trueMedian = Percentile(trueNs, 0.5);
  std::printf("title frame: %zu bytes\n", banner.size());
  std::printf("program: median %s, p10 %s, p90 %s (%d runs)\n", Micros(programMedian).c_str(),
              Micros(Percentile(programNs, 0.1)).c_str(),
              Micros(Percentile(programNs, 0.9)).c_str(), kRepetitions);
  std::printf("/bin/true: median %s, p10 %s, p90 %s (%d runs)\n", Micros(trueMedian).c_str(),
              Micros(Percentile(trueNs, 0.1)).c_str(), Micros(Percentile(trueNs, 0.9)).c_str(),
              kRepetitions);
  SummaryRow("5. start-up to the whole title frame, pty, median of " + std::to_string(kRepetitions),
             Micros(programMedian) + " (+" + Micros(programMedian - trueMedian) + ")",
             Micros(trueMedian) + " (/bin/true to its end)", "—", "—");
  return 0;
}

}  // namespace
}  // namespace zl::bench

int main(int argc, char** argv) {
  return zl::bench::Main(argc, argv);
}
