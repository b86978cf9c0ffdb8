#include "program_in_process.hpp"

#include <span>

#include "on_pty.hpp"

#include "platform/memory/memory_device.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_traits.hpp"
#include "program/program.hpp"

namespace zl::bench {

std::vector<Key> DecodeKeys(std::string_view bytes, bool newlineIsEnter) {
  KeyDecoder decoder(KeyDecoder::Options{.newlineIsEnter = newlineIsEnter});
  std::vector<Key> keys;
  decoder.Feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), keys);
  decoder.FinishPending(keys);
  return keys;
}

namespace {

// The pty's output processing (ONLCR) sends a line feed as CR LF.
std::string AsThePtySendsIt(std::string_view frame) {
  std::string sent;
  for (const char c : frame) {
    if (c == '\n') {
      sent += '\r';
    }
    sent += c;
  }
  return sent;
}

}  // namespace

std::vector<std::string> TerminalFrames(std::uint32_t ticks, std::string_view typed) {
  // The terminal display's part: a frame at every wait, as the program
  // sends one each time it finds no key queued.
  FrameRenderer renderer;
  renderer.SetTraits(TraitsForTerm(kPtyTerm));
  renderer.SetVisibleArea(kPtyRows, kPtyColumns);
  std::vector<std::string> frames;
  MemoryDevice device([&](const TextScreen& screen, bool /*lineStarts*/) {
    std::string frame;
    renderer.RenderFrame(screen, frame);
    frames.push_back(AsThePtySendsIt(frame));
  });
  device.Press(DecodeKeys(typed, false));
  TextScreen screen(TextScreen::kMaxWidth);
  RunProgram(screen, device, ticks);
  return frames;
}

}  // namespace zl::bench
