/*
 * Runs the program in-process on a memory device and copies the screen each time it waits with no
 * keys left. SessionFrames drives the run: at such a wait it asks a LineSource for a line and
 * presses its keys. The other functions build sources from recorded text, a fixed script or the
 * random typist. Each source keeps its progress in shared state, so a copy of it carries on where
 * the other stopped.
 */
#include "line_sessions.hpp"

#include <array>
#include <memory>
#include <sstream>

#include "platform/memory/memory_device.hpp"
#include "program/program.hpp"
#include "program_in_process.hpp"
#include "support/typist.hpp"

namespace zl::bench {

std::vector<TextScreen> SessionFrames(std::uint32_t ticks, const LineSource& lines) {
  std::vector<TextScreen> frames;
  MemoryDevice device([&](const TextScreen& screen, bool /*lineStarts*/) {
    // Keys of the last line are still unread, so this wait is not the start of a new one.
    if (device.KeysLeft() > 0) {
      return;
    }
    frames.push_back(screen);
    // Typed on a terminal: Enter is CR, and a line is one write. None
    // closes the input.
    if (const std::optional<std::string> line = lines(screen)) {
      device.Press(DecodeKeys(*line + "\r", false));
    }
  });
  TextScreen screen(TextScreen::kMaxWidth);
  RunProgram(screen, device, ticks);
  // The closing screen comes on top of the waits: n waits for a line give n + 1 frames.
  frames.push_back(screen);
  return frames;
}

LineSource RecordedLines(const std::string& bytes) {
  // std::function needs a target it can copy, and a string stream is not copyable, hence the
  // shared pointer.
  auto stream = std::make_shared<std::istringstream>(bytes);
  return [stream](const TextScreen&) -> std::optional<std::string> {
    std::string line;
    // An empty line still counts as typed, and the last one needs no line feed: "a\n\nb" gives
    // "a", "", "b", then none.
    if (!std::getline(*stream, line)) {
      return std::nullopt;
    }
    return line;
  };
}

// `typed` may be null; otherwise it must outlive the source, which appends to it at each call.
LineSource LongChat(std::string* typed) {
  static constexpr std::array<std::string_view, 8> kQuestions{
      "Why is the sky green on Tuesdays but only when the cat looks at the moon from the "
      "kitchen window?",
      "How old are you",
      "What is the answer to the great question of life, the universe and everything else that "
      "nobody ever asked about, and why does it always come out as forty-two?",
      "Will it rain tomorrow?",
      "Can you tell me how the laboratory keeps its dinosaurs fed during the long winter nights "
      "when the generators are down?",
      "Am I clever?",
      "Is there a way out of this laboratory that does not go past the T.Rex enclosure?",
      "Tell me a story about a scientist, two assistants, a very old computer and a screen of "
      "twenty-five rows that never stopped scrolling.",
  };
  constexpr int kVisits = 6;
  constexpr int kQuestionsPerVisit = 40;
  struct State {
    int visit = 0;
    int asked = 0;
    int question = 0;
  };
  auto state = std::make_shared<State>();
  return [state, typed](const TextScreen& screen) -> std::optional<std::string> {
    std::string line;
    switch (support::Locate(screen)) {
      case support::Where::kPause:
        break;
      case support::Where::kUserName:
        line = "Professor Quentin Marmaduke Featherstonehaugh";
        break;
      case support::Where::kMenu:
        // Visits 0, 2 and 4 choose "1", visits 1, 3 and 5 choose "2", and the seventh menu gets
        // "3".
        line = state->visit == kVisits ? "3" : state->visit % 2 == 0 ? "1" : "2";
        ++state->visit;
        state->asked = 0;
        break;
      case support::Where::kScientistQuestion:
      case support::Where::kAssistantsQuestion:
        // Counts prompts from 0: the first 40 get a question, the 41st gets "end".
        if (state->asked++ == kQuestionsPerVisit) {
          line = "end";
        } else {
          // `question` runs on across visits; 40 questions go round the list of 8 five times, so
          // the next visit starts at the first again.
          line = kQuestions[static_cast<std::size_t>(state->question++) % kQuestions.size()];
        }
        break;
      case support::Where::kTurnEnd:
        line = "42";
        break;
    }
    // Recorded with a line feed, the separator RecordedLines splits at, so a recording plays back
    // the same lines.
    if (typed != nullptr) {
      *typed += line + "\n";
    }
    return line;
  };
}

LineSource TypistLines(std::uint64_t seed, int lines) {
  struct State {
    // Members are initialised in the order they are declared, so `random` must stay ahead of
    // `typist`, which is built from it.
    explicit State(std::uint64_t seed) : random(seed), typist(random, 0x7F) {}
    std::mt19937_64 random;
    support::Typist typist;
    int typed = 0;
  };
  auto state = std::make_shared<State>(seed);
  return [state, lines](const TextScreen& screen) -> std::optional<std::string> {
    const support::Where where = support::Locate(screen);
    // Calls 0 to lines - 1 are random; with `lines` 0 the session heads for the end at once.
    if (state->typed++ < lines) {
      return state->typist.Line(where);
    }
    return support::Typist::TowardsTheEnd(where);
  };
}

}  // namespace zl::bench
