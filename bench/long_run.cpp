// Long sessions of the real program in plain mode (input from a file, output
// to /dev/null): peak memory of 1,000 and of 1,000,000 turns, turns per
// second, and instructions per turn under callgrind.
//
// The inputs drive an exact number of turns of one chat. They are written by
// running the session in-process with a keyboard that looks at the screen at
// each line: the menu gets the chat's number, each question of the chat a
// "q" until the turns are done, every other line (the pauses, the end of an
// A & B turn) an empty one. The input ends at the next question, and the
// program then ends as at the end of input.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/row_text.hpp"
#include "platform/memory/memory_device.hpp"
#include "program/program.hpp"
#include "program_in_process.hpp"
#include "summary.hpp"
#include "support/run.hpp"

namespace zl::bench {
namespace {

using Clock = std::chrono::steady_clock;

enum class Chat { kScientist, kAssistants };

const char* NameOf(Chat chat) {
  return chat == Chat::kScientist ? "Zorbi" : "A & B";
}

// The next line of a session of `turns` turns of `chat`, for the screen
// waiting for it.
class TurnScript {
 public:
  TurnScript(Chat chat, std::uint64_t turns) : chat_(chat), turns_(turns) {}

  std::string NextLine(const TextScreen& screen) {
    const std::string top = zl::RowText(screen, 1);
    const bool firstPrompt = screen.cursorRow() == 3;
    if (firstPrompt && (top == "What will you ask the all mighty Zorbi?" ||
                        top == "What will you ask the A & B?")) {
      if (asked_ == turns_) {
        throw zl::InputClosed{};
      }
      ++asked_;
      return "q";
    }
    if (firstPrompt && top.starts_with("Input 1 to open a port")) {
      return chat_ == Chat::kScientist ? "1" : "2";
    }
    if (top.starts_with("What is your user name")) {
      return "Bob";
    }
    return "";
  }

 private:
  Chat chat_;
  std::uint64_t turns_;
  std::uint64_t asked_ = 0;
};

struct Script {
  std::string path;
  std::uint64_t turns;
  std::size_t lines;
  double inProcessSeconds;  // the session in-process, no display
};

Script WriteScript(const std::string& dir, Chat chat, std::uint64_t turns) {
  TurnScript script(chat, turns);
  std::string text;
  zl::MemoryDevice device([&](const TextScreen& screen, bool /*lineStarts*/) {
    if (device.KeysLeft() == 0) {
      const std::string line = script.NextLine(screen);
      device.Type(line + "\r");
      text += line + "\n";
    }
  });
  TextScreen screen(TextScreen::kMaxWidth);
  const Clock::time_point start = Clock::now();
  zl::RunProgram(screen, device, kGoldenTicks);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::string path =
      dir + "/" + (chat == Chat::kScientist ? "zorbi-" : "ab-") + std::to_string(turns) + ".keys";
  std::ofstream(path, std::ios::binary) << text;
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return {path, turns, lines, seconds};
}

// Runs `argv` with standard input from `input` and the other two to
// /dev/null; throws unless it exits with status 0.
zl::support::Finished RunWithInput(const std::vector<std::string>& argv, const std::string& input) {
  // The same address layout every run: with it randomized, the peak RSS of
  // one and the same run varies by some pages. The deadline is only a guard
  // against a run that hangs: a million turns under callgrind take minutes.
  zl::support::Finished finished =
      zl::support::Run({.argv = argv,
                        .input = zl::support::Stream::File(input),
                        .output = zl::support::Stream::File("/dev/null"),
                        .errors = zl::support::Stream::File("/dev/null"),
                        .fixedAddressLayout = true},
                       {}, std::chrono::hours(2));
  if (finished.stuck || finished.status != 0) {
    throw std::runtime_error(argv[0] + " did not end with status 0 on " + input);
  }
  return finished;
}

std::uint64_t CallgrindInstructions(const std::string& program, const std::string& input,
                                    const std::string& outFile) {
  RunWithInput({"valgrind", "--tool=callgrind", "-q", "--callgrind-out-file=" + outFile, program,
                "--ticks", std::to_string(kGoldenTicks)},
               input);
  std::ifstream file(outFile);
  std::string line;
  std::uint64_t total = 0;
  while (std::getline(file, line)) {
    for (const std::string_view key : {"totals: ", "summary: "}) {
      if (line.starts_with(key)) {
        total = std::stoull(line.substr(key.size()));
      }
    }
  }
  if (total == 0) {
    throw std::runtime_error("no instruction count in " + outFile);
  }
  return total;
}

double Seconds(Clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

std::string Kb(long kb) {
  return Grouped(static_cast<std::uint64_t>(kb)) + " KB";
}

int Main(int argc, char** argv) {
  const std::string program = argc > 1 ? argv[1] : ZL_BENCH_PROGRAM;
  const std::string dir = argc > 2 ? argv[2] : ".";
  constexpr std::uint64_t kShort = 1'000;
  const std::uint64_t kLong = argc > 3 ? std::stoull(argv[3]) : 1'000'000;
  const std::string longTurns = Grouped(kLong);
  const std::vector<std::string> run{program, "--ticks", std::to_string(kGoldenTicks)};
  try {
    for (const Chat chat : {Chat::kScientist, Chat::kAssistants}) {
      const Script shortScript = WriteScript(dir, chat, kShort);
      const Script doubleScript = WriteScript(dir, chat, 2 * kShort);
      const Script longScript = WriteScript(dir, chat, kLong);
      std::printf("%s: inputs of %zu, %zu and %zu lines\n", NameOf(chat), shortScript.lines,
                  doubleScript.lines, longScript.lines);

      // 3: memory. The short run twice, to see how much peak RSS varies by
      // itself.
      const zl::support::Finished shortRun = RunWithInput(run, shortScript.path);
      const zl::support::Finished shortAgain = RunWithInput(run, shortScript.path);
      const zl::support::Finished longRun = RunWithInput(run, longScript.path);
      const long shortRss = std::max(shortRun.maxRssKb, shortAgain.maxRssKb);
      const double growth =
          static_cast<double>(longRun.maxRssKb - shortRss) / static_cast<double>(shortRss);
      std::printf("%s: peak RSS %ld KB and %ld KB (1,000 turns), %ld KB (%s turns)\n", NameOf(chat),
                  shortRun.maxRssKb, shortAgain.maxRssKb, longRun.maxRssKb, longTurns.c_str());
      SummaryRow(
          std::string("3. peak RSS, plain, ") + NameOf(chat) + ": " + longTurns + " turns vs 1,000",
          Kb(longRun.maxRssKb) + " (" + (growth >= 0 ? "+" : "") + Fixed(100 * growth, 2) + " %)",
          Kb(shortRss), "growth ≤ 1 %", YesNo(growth <= 0.01));

      // 4: throughput, and instructions per turn.
      const double perSecond = static_cast<double>(kLong) / Seconds(longRun.elapsed);
      const double inProcess = static_cast<double>(kLong) / longScript.inProcessSeconds;
      std::printf("%s: %s turns in %.2f s (%zu frames), in-process without a display %.2f s\n",
                  NameOf(chat), longTurns.c_str(), Seconds(longRun.elapsed), longScript.lines + 1,
                  longScript.inProcessSeconds);
      SummaryRow(std::string("4. turns per second, plain to /dev/null, ") + NameOf(chat) + ", " +
                     longTurns + " turns",
                 Grouped(static_cast<std::uint64_t>(perSecond)) + " /s",
                 Grouped(static_cast<std::uint64_t>(inProcess)) + " /s (in-process, no display)",
                 "—", "—");
      std::uint64_t perTurn[2] = {0, 0};
      for (int pair = 0; pair < 2; ++pair) {
        const std::string tag = dir + "/callgrind." + (chat == Chat::kScientist ? "zorbi" : "ab") +
                                "." + std::to_string(pair);
        const std::uint64_t shortIr =
            CallgrindInstructions(program, shortScript.path, tag + ".1000.out");
        const std::uint64_t doubleIr =
            CallgrindInstructions(program, doubleScript.path, tag + ".2000.out");
        perTurn[pair] = (doubleIr - shortIr) / kShort;
        std::printf("%s: Ir %llu (1,000 turns), %llu (2,000 turns): %llu per turn\n", NameOf(chat),
                    static_cast<unsigned long long>(shortIr),
                    static_cast<unsigned long long>(doubleIr),
                    static_cast<unsigned long long>(perTurn[pair]));
      }
      SummaryRow(std::string("4. instructions per turn, callgrind, ") + NameOf(chat) +
                     " (Ir 2,000 − 1,000 turns) / 1,000",
                 Grouped(perTurn[0]), Grouped(perTurn[1]) + " (the same runs again)", "repeatable",
                 YesNo(perTurn[0] == perTurn[1]));
      std::fflush(stdout);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "long_run: %s\n", failure.what());
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace zl::bench

int main(int argc, char** argv) {
  return zl::bench::Main(argc, argv);
}
