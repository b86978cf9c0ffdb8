// Bytes the renderer sends: the recorded whole session (tests/e2e/plain/golden,
// --ticks 47130) run in-process with every wait drawn by the real,
// incremental FrameRenderer and, side by side, by a fresh one each time (a
// full repaint). Then the bytes of an echoed key whose cursor is in place,
// against the glyph's UTF-8 bytes.

#include <cstdio>
#include <string>

#include "platform/core/cp437.hpp"
#include "platform/memory/memory_device.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/plain_text_display.hpp"
#include "program/program.hpp"
#include "program_in_process.hpp"
#include "summary.hpp"
#include "support/files.hpp"

namespace zl::bench {
namespace {

// Frames as the terminal display makes them, both ways, and the plain
// output for a check against the recorded transcript.
class FrameCounter {
 public:
  std::size_t incrementalBytes = 0;
  std::size_t repaintBytes = 0;
  std::size_t frames = 0;
  std::string plain;

  // The frame at the end of the program: RenderFrame and RenderLeave.
  void Finish(const TextScreen& screen) {
    std::string out;
    incremental_.RenderFrame(screen, out);
    incremental_.RenderLeave(screen, out);
    incrementalBytes += out.size();
    out.clear();
    zl::FrameRenderer fresh;
    fresh.RenderFrame(screen, out);
    fresh.RenderLeave(screen, out);
    repaintBytes += out.size();
    ++frames;
    AppendPlain(screen);
  }

  void Waiting(const TextScreen& screen, bool lineStarts) {
    if (lineStarts) {
      AppendPlain(screen);
    }
    std::string out;
    incremental_.RenderFrame(screen, out);
    incrementalBytes += out.size();
    out.clear();
    zl::FrameRenderer fresh;
    fresh.RenderFrame(screen, out);
    repaintBytes += out.size();
    ++frames;
  }

 private:
  void AppendPlain(const TextScreen& screen) {
    if (!plain.empty()) {
      plain += "\f\n";
    }
    zl::PlainTextDisplay::AppendFrame(screen, plain);
  }

  zl::FrameRenderer incremental_;
};

// Every echo whose cursor stays in its row: the frame's bytes and the
// glyph's.
struct EchoCount {
  std::size_t keys = 0;
  std::size_t frameBytes = 0;
  std::size_t glyphBytes = 0;
  std::size_t different = 0;
};

// Measures echoes: each typed key's frame, when the key was a character that
// the line editor stored and the cursor moved one cell right in its row.
class EchoMeter {
 public:
  explicit EchoMeter(std::vector<Key> keys) : keys_(std::move(keys)) {}
  EchoCount count;

  // Runs the program on the keys.
  void Run(std::uint32_t ticks) {
    MemoryDevice device([this](const TextScreen& screen, bool /*lineStarts*/) { Waiting(screen); });
    device.Press(keys_);
    TextScreen screen(TextScreen::kMaxWidth);
    zl::RunProgram(screen, device, ticks);
  }

 private:
  void Waiting(const TextScreen& screen) {
    std::string out;
    renderer_.RenderFrame(screen, out);
    if (waits_ > 0) {
      const Key typed = keys_[static_cast<std::size_t>(waits_ - 1)];
      const bool character = typed.kind == Key::Kind::kNoCode ||
                             (typed.kind == Key::Kind::kCharacter && typed.code != zl::kEnterCode &&
                              typed.code != zl::kBackspaceCode && typed.code != zl::kEscapeCode);
      if (character && screen.cursorRow() == row_ && screen.cursorColumn() == column_ + 1) {
        const std::string_view glyph = zl::GlyphUtf8(typed.code);
        ++count.keys;
        count.frameBytes += out.size();
        count.glyphBytes += glyph.size();
        if (out != glyph) {
          ++count.different;
          std::fprintf(stderr, "code %d at %d,%d: sent", typed.code, row_, column_);
          for (const char c : out) {
            std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
          }
          std::fprintf(stderr, "\n");
        }
      }
    }
    row_ = screen.cursorRow();
    column_ = screen.cursorColumn();
    ++waits_;
  }
  zl::FrameRenderer renderer_;
  std::vector<Key> keys_;
  int waits_ = 0;
  int row_ = 0;
  int column_ = 0;
};

int Main(int argc, char** argv) {
  const std::string golden = argc > 1 ? argv[1] : ZL_BENCH_GOLDEN_DIR;
  const std::string typed = support::ReadFileIfThere(golden + "/whole_session.keys").value_or("");
  const std::string transcript =
      support::ReadFileIfThere(golden + "/whole_session.txt").value_or("");
  if (typed.empty() || transcript.empty()) {
    std::fprintf(stderr, "cannot read the recorded session in %s\n", golden.c_str());
    return 1;
  }

  // The recorded session, as from a file: "\n" ends a line.
  const std::vector<Key> keys = DecodeKeys(typed, true);
  FrameCounter counter;
  MemoryDevice device([&counter](const TextScreen& screen, bool lineStarts) {
    counter.Waiting(screen, lineStarts);
  });
  device.Press(keys);
  TextScreen screen(TextScreen::kMaxWidth);
  zl::RunProgram(screen, device, kGoldenTicks);
  counter.Finish(screen);
  const bool same = counter.plain == transcript;
  std::printf("recorded session: %zu keys, %zu frames; in-process plain output %s the transcript\n",
              keys.size(), counter.frames, same ? "matches" : "DOES NOT MATCH");
  if (!same) {
    return 1;
  }
  const double ratio =
      static_cast<double>(counter.incrementalBytes) / static_cast<double>(counter.repaintBytes);
  std::printf("incremental: %zu bytes, full repaint per frame: %zu bytes, ratio %.4f\n",
              counter.incrementalBytes, counter.repaintBytes, ratio);

  // Echoes of the recorded session's typing, then of every code there is,
  // typed at the title banner's pause (one line: 253 keys, under 255).
  EchoMeter sessionEchoes(keys);
  sessionEchoes.Run(kGoldenTicks);
  std::vector<Key> everyCode{Key::NoCode()};
  for (int code = 1; code < 256; ++code) {
    if (code != zl::kEnterCode && code != zl::kBackspaceCode && code != zl::kEscapeCode) {
      everyCode.push_back(Key::Character(static_cast<std::uint8_t>(code)));
    }
  }
  EchoMeter codeEchoes(everyCode);
  codeEchoes.Run(0);
  EchoCount all = sessionEchoes.count;
  all.keys += codeEchoes.count.keys;
  all.frameBytes += codeEchoes.count.frameBytes;
  all.glyphBytes += codeEchoes.count.glyphBytes;
  all.different += codeEchoes.count.different;
  std::printf(
      "echoes in place: %zu of the recorded session, %zu of every code 0 to 255 "
      "(but 8, 13, 27): %zu bytes sent, %zu glyph bytes, %zu keys differ\n",
      sessionEchoes.count.keys, codeEchoes.count.keys, all.frameBytes, all.glyphBytes,
      all.different);

  SummaryRow("2. output bytes, recorded session (" + std::to_string(counter.frames) + " frames)",
             Grouped(counter.incrementalBytes) + " B incremental (" + Fixed(ratio, 3) + " × full)",
             Grouped(counter.repaintBytes) + " B full repaint per frame", "—", "—");
  SummaryRow("2. bytes per echoed key, cursor in place (" + std::to_string(all.keys) + " keys)",
             Fixed(static_cast<double>(all.frameBytes) / static_cast<double>(all.keys), 3) +
                 " B (" + Grouped(all.frameBytes) + " B)",
             Fixed(static_cast<double>(all.glyphBytes) / static_cast<double>(all.keys), 3) +
                 " B glyph UTF-8 (" + Grouped(all.glyphBytes) + " B)",
             "= the glyph's bytes, every key", YesNo(all.different == 0 && all.keys > 0));
  return 0;
}

}  // namespace
}  // namespace zl::bench

int main(int argc, char** argv) {
  return zl::bench::Main(argc, argv);
}
