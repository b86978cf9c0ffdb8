// The console core in-process (Google Benchmark): the screen model's output
// operations, and the renderer's frame diff against a full repaint.

#include <benchmark/benchmark.h>

#include <string>

#include "console/input_buffer.hpp"
#include "console/random.hpp"
#include "console/text_screen.hpp"
#include "platform/memory/memory_device.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "session/steps.hpp"

namespace zl::bench {
namespace {

constexpr std::string_view kLine = "The quick brown fox jumps over the lazy dog, again and again.";

// A 60-character line and its line end, on a full window: every line
// scrolls it.
void PrintTextStorm(benchmark::State& state) {
  TextScreen screen;
  for (int i = 0; i < TextScreen::kWindowRows; ++i) {
    zl::PrintLine(screen, kLine);
  }
  for (auto _ : state) {
    screen.PrintText(kLine);
    screen.PrintNewline();
    benchmark::DoNotOptimize(screen.At(TextScreen::kWindowRows, 1));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PrintTextStorm);

// One character at a time, as the line editor writes them: the window
// scrolls every 80.
void WriteCharsStorm(benchmark::State& state) {
  TextScreen screen;
  const std::uint8_t glyph[] = {'x'};
  for (auto _ : state) {
    screen.WriteChars(glyph);
    benchmark::DoNotOptimize(screen.cursorColumn());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(WriteCharsStorm);

void ClearScreen(benchmark::State& state) {
  TextScreen screen;
  for (auto _ : state) {
    screen.ClearScreen();
    benchmark::DoNotOptimize(screen.At(1, 1));
  }
}
BENCHMARK(ClearScreen);

// A screen with text on it, as the program's screens are.
TextScreen FilledScreen() {
  TextScreen screen;
  for (int i = 0; i < TextScreen::kWindowRows; ++i) {
    zl::PrintLine(screen, kLine);
  }
  return screen;
}

// One cell changed since the last frame.
void RenderOneCellChanged(benchmark::State& state) {
  TextScreen screen = FilledScreen();
  zl::FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  std::uint8_t code = 'a';
  for (auto _ : state) {
    code = code == 'a' ? 'b' : 'a';
    const std::uint8_t glyph[] = {code};
    screen.WriteChars(glyph);
    screen.MoveCursorBack();
    out.clear();
    renderer.RenderFrame(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RenderOneCellChanged);

// The same change drawn by a renderer that knows nothing: a full repaint.
void RenderOneCellFullRepaint(benchmark::State& state) {
  TextScreen screen = FilledScreen();
  zl::FrameRenderer renderer;
  std::string out;
  std::uint8_t code = 'a';
  for (auto _ : state) {
    code = code == 'a' ? 'b' : 'a';
    const std::uint8_t glyph[] = {code};
    screen.WriteChars(glyph);
    screen.MoveCursorBack();
    out.clear();
    renderer.Invalidate();
    renderer.RenderFrame(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(RenderOneCellFullRepaint);

// A keyboard that presses Enter at once: the banner's pause goes by.
class EnterAtEachWait {
 public:
  zl::MemoryDevice device{
      [this](const TextScreen&, bool) { device.Press(zl::Key::Character(zl::kEnterCode)); }};
};

// The screen after ClearScreen and the banner of `variant`, its pause
// answered.
TextScreen BannerScreen(zl::BannerVariant variant) {
  TextScreen screen;
  zl::InputBuffer input;
  EnterAtEachWait keyboard;
  zl::RandomGenerator random;
  zl::Session session{screen, input, keyboard.device, random};
  zl::ShowBanner(session, variant);
  return screen;
}

// The frame after ClearScreen and a banner redrawn: the title's and Zorbi's
// banners by turns, so each frame is the diff from the other.
void RenderAfterBannerRedraw(benchmark::State& state, bool fullRepaint) {
  const TextScreen screens[] = {BannerScreen(zl::BannerVariant::kTitleBanner),
                                BannerScreen(zl::BannerVariant::kScientistBanner)};
  zl::FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screens[1], out);
  std::size_t next = 0;
  for (auto _ : state) {
    out.clear();
    if (fullRepaint) {
      renderer.Invalidate();
    }
    renderer.RenderFrame(screens[next], out);
    next ^= 1;
    benchmark::DoNotOptimize(out.data());
  }
}
void RenderAfterBannerRedraw(benchmark::State& state) {
  RenderAfterBannerRedraw(state, false);
}
BENCHMARK(RenderAfterBannerRedraw);
void RenderAfterBannerRedrawFullRepaint(benchmark::State& state) {
  RenderAfterBannerRedraw(state, true);
}
BENCHMARK(RenderAfterBannerRedrawFullRepaint);

// The whole way from the model to the bytes: ClearScreen, the banner drawn
// (by turns as above) and the frame.
void BannerRedrawAndRender(benchmark::State& state) {
  TextScreen screen;
  zl::InputBuffer input;
  EnterAtEachWait keyboard;
  zl::RandomGenerator random;
  zl::Session session{screen, input, keyboard.device, random};
  zl::FrameRenderer renderer;
  std::string out;
  bool title = false;
  for (auto _ : state) {
    title = !title;
    zl::ShowBanner(session,
                   title ? zl::BannerVariant::kTitleBanner : zl::BannerVariant::kScientistBanner);
    out.clear();
    renderer.RenderFrame(screen, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BannerRedrawAndRender);

}  // namespace
}  // namespace zl::bench

// The summary rows come from the CSV file bench/run asks for
// (--benchmark_out).
BENCHMARK_MAIN();
