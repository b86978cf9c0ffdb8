// Keystroke echo latency through a pty: the program against `cat` in raw
// mode, each typed the same keys in the same run.
//
// A key's echo is the complete answer to it: for the program, exactly the
// frame its renderer makes for that key, known beforehand from the session
// run in-process (the glyph alone when the cursor is in place; for Backspace
// the cursor move, the blank and the move back; more when a row ends or the
// window scrolls); for cat, the key's own bytes. The time runs from before
// the write() of the key to the master until the read() that completes the
// echo; no read goes past it, and the bytes are checked.

#include <termios.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "on_pty.hpp"
#include "program_in_process.hpp"
#include "summary.hpp"
#include "support/pty_program.hpp"

namespace zl::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCycles = 25;
constexpr int kCharactersPerCycle = 200;  // under the line's 255
constexpr std::string_view kBackspace = "\x7f";

// The typed characters: letters and digits, now and then one of two bytes
// (é) or three (░) in UTF-8.
std::string CharacterKey(int i) {
  if (i % 20 == 7) {
    return "\xc3\xa9";
  }
  if (i % 20 == 17) {
    return "\xe2\x96\x91";
  }
  static constexpr std::string_view kPlain = "abcdefghijklmnopqrstuvwxyz0123456789";
  return std::string(1, kPlain[static_cast<std::size_t>(i) % kPlain.size()]);
}

// One cycle: a line of characters typed, then erased key by key.
std::vector<std::string> CycleKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kCharactersPerCycle; ++i) {
    keys.push_back(CharacterKey(i));
  }
  for (int i = 0; i < kCharactersPerCycle; ++i) {
    keys.emplace_back(kBackspace);
  }
  return keys;
}

struct Subject {
  const char* name;
  support::PtyProgram& pty;
  // The echo expected for key i of the whole run (the warm-up first).
  std::vector<std::string> echoes;
  std::vector<double> nanoseconds;  // measured keys only
  std::size_t next = 0;
};

bool TypeKey(Subject& subject, const std::string& key, bool measured) {
  const std::string& expected = subject.echoes[subject.next++];
  const Clock::time_point start = Clock::now();
  const bool complete = subject.pty.Write(key, support::After(kStuck)) &&
                        subject.pty.ReadUntilSize(expected.size(), support::After(kStuck));
  const Clock::time_point end = Clock::now();
  const std::string got = subject.pty.TakeOutput();
  if (!complete || got != expected) {
    std::fprintf(stderr, "%s: key %zu answered with %zu bytes, not the %zu expected\n",
                 subject.name, subject.next - 1, got.size(), expected.size());
    return false;
  }
  if (measured) {
    subject.nanoseconds.push_back(static_cast<double>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()));
  }
  return true;
}

// Cursor moves around a single blank, or an erase (EL, ED, ECH), and
// nothing else.
bool IsOneCellErase(std::string_view echo) {
  std::string text;
  bool erase = false;
  for (std::size_t i = 0; i < echo.size(); ++i) {
    if (echo[i] == '\x1b' && i + 1 < echo.size() && echo[i + 1] == '[') {
      i += 2;
      while (i < echo.size() && echo[i] >= 0x20 && echo[i] <= 0x3F) {
        ++i;  // parameters; the final byte is skipped with them
      }
      erase = erase ||
              (i < echo.size() && std::string_view("JKX").find(echo[i]) != std::string_view::npos);
    } else if (echo[i] != '\b' && echo[i] != '\r' && echo[i] != '\n') {
      text += echo[i];
    }
  }
  return text == " " || (text.empty() && erase);
}

// `stty raw -echo` has run on the pty: the master shares the slave's modes.
bool WaitForRawMode(int master) {
  for (int tries = 0; tries < 5000; ++tries) {
    termios modes{};
    if (::tcgetattr(master, &modes) == 0 && (modes.c_lflag & (ECHO | ICANON)) == 0) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

void Report(const Subject& subject) {
  double sum = 0;
  for (const double ns : subject.nanoseconds) {
    sum += ns;
  }
  std::printf("%-8s %zu keys: mean %s, p50 %s, p90 %s, p99 %s, max %s\n", subject.name,
              subject.nanoseconds.size(),
              Micros(sum / static_cast<double>(subject.nanoseconds.size())).c_str(),
              Micros(Percentile(subject.nanoseconds, 0.5)).c_str(),
              Micros(Percentile(subject.nanoseconds, 0.9)).c_str(),
              Micros(Percentile(subject.nanoseconds, 0.99)).c_str(),
              Micros(Percentile(subject.nanoseconds, 1.0)).c_str());
}

int Main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : ZL_BENCH_PROGRAM;
  const std::vector<std::string> warmUp{"x", std::string(kBackspace)};
  const std::vector<std::string> cycle = CycleKeys();
  std::string typed = warmUp[0] + warmUp[1];
  for (int c = 0; c < kCycles; ++c) {
    for (const std::string& key : cycle) {
      typed += key;
    }
  }
  std::vector<std::string> frames = TerminalFrames(0, typed);
  const std::size_t keyCount = warmUp.size() + cycle.size() * kCycles;
  if (frames.size() != keyCount + 1) {
    std::fprintf(stderr, "the in-process session made %zu frames for %zu keys\n", frames.size(),
                 keyCount);
    return 1;
  }

  support::PtyProgram programPty(kPtyRows, kPtyColumns, OnPty({program, "--ticks", "0"}));
  support::PtyProgram catPty(kPtyRows, kPtyColumns,
                             OnPty({"/bin/sh", "-c", "stty raw -echo; cat"}));
  Subject subjects[] = {{"program", programPty, {}, {}, 0}, {"cat", catPty, {}, {}, 0}};
  subjects[0].echoes.assign(frames.begin() + 1, frames.end());
  subjects[1].echoes.assign(warmUp.begin(), warmUp.end());
  for (int c = 0; c < kCycles; ++c) {
    subjects[1].echoes.insert(subjects[1].echoes.end(), cycle.begin(), cycle.end());
  }

  // Ready: the program has sent its whole first frame and waits; the shell
  // has put the pty into raw mode.
  if (!programPty.ReadUntilSize(frames[0].size(), support::After(kStuck)) ||
      programPty.TakeOutput() != frames[0]) {
    std::fprintf(stderr, "the program's first frame is not the expected one\n");
    return 1;
  }
  if (!WaitForRawMode(catPty.master())) {
    std::fprintf(stderr, "stty raw -echo did not take effect\n");
    return 1;
  }
  for (Subject& subject : subjects) {
    for (const std::string& key : warmUp) {
      if (!TypeKey(subject, key, false)) {
        return 1;
      }
    }
  }
  // Cycle by cycle, taking turns at going first.
  for (int c = 0; c < kCycles; ++c) {
    for (int s = 0; s < 2; ++s) {
      Subject& subject = subjects[(c + s) % 2];
      for (const std::string& key : cycle) {
        if (!TypeKey(subject, key, true)) {
          return 1;
        }
      }
    }
  }

  // The keys the program answers with the least a terminal needs: the glyph
  // alone, or a one-cell erase.
  std::vector<double> inPlaceNs;
  for (std::size_t k = 0; k < subjects[0].nanoseconds.size(); ++k) {
    const std::string& echo = subjects[0].echoes[warmUp.size() + k];
    const std::string& key = subjects[1].echoes[warmUp.size() + k];
    if (echo == key || (key == kBackspace && IsOneCellErase(echo))) {
      inPlaceNs.push_back(subjects[0].nanoseconds[k]);
    }
  }
  std::printf("echo of %zu keys (%d cycles of %d characters and %d Backspaces), 80x25 pty\n",
              keyCount - warmUp.size(), kCycles, kCharactersPerCycle, kCharactersPerCycle);
  std::printf("program answers %zu of them with the glyph alone or a one-cell erase: p99 %s\n",
              inPlaceNs.size(), Micros(Percentile(inPlaceNs, 0.99)).c_str());
  for (const Subject& subject : subjects) {
    Report(subject);
  }
  const double programP50 = Percentile(subjects[0].nanoseconds, 0.5);
  const double catP50 = Percentile(subjects[1].nanoseconds, 0.5);
  const double programP99 = Percentile(subjects[0].nanoseconds, 0.99);
  const double catP99 = Percentile(subjects[1].nanoseconds, 0.99);
  const double ratio = programP99 / catP99;
  std::printf("p99 ratio program / cat: %.2f\n", ratio);
  const std::string keys = Grouped(subjects[0].nanoseconds.size());
  SummaryRow("1. echo latency p50, pty, " + keys + " keys",
             Micros(programP50) + " (" + Fixed(programP50 / catP50, 2) + " × cat)",
             Micros(catP50) + " (cat)", "—", "—");
  SummaryRow("1. echo latency p99, pty, " + keys + " keys",
             Micros(programP99) + " (" + Fixed(ratio, 2) + " × cat)", Micros(catP99) + " (cat)",
             "≤ 1.5 × cat", YesNo(ratio <= 1.5));
  return 0;
}

}  // namespace
}  // namespace zl::bench

int main(int argc, char** argv) {
  return zl::bench::Main(argc, argv);
}
