#include "session_model.hpp"

#include <span>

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

Key ScriptedDevice::WaitForKey(const TextScreen& screen) {
  Waiting(screen, lineStarts_);
  if (next_ == keys_.size()) {
    throw InputClosed{};
  }
  const Key key = keys_[next_++];
  lineStarts_ = key == Key::Character(kEnterCode);
  return key;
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

// The terminal display's part: a frame at every wait, as the program sends
// one each time it finds no key queued.
class FrameRecorder final : public ScriptedDevice {
 public:
  explicit FrameRecorder(std::vector<Key> keys) : ScriptedDevice(std::move(keys)) {
    renderer_.SetTraits(TraitsForTerm(kPtyTerm));
    renderer_.SetVisibleArea(TextScreen::kHeight, TextScreen::kMaxWidth);
  }
  std::vector<std::string> frames;

 private:
  void Waiting(const TextScreen& screen, bool /*lineStarts*/) override {
    std::string frame;
    renderer_.RenderFrame(screen, frame);
    frames.push_back(AsThePtySendsIt(frame));
  }
  FrameRenderer renderer_;
};

}  // namespace

std::vector<std::string> TerminalFrames(std::uint32_t ticks, std::string_view typed) {
  FrameRecorder recorder(DecodeKeys(typed, false));
  TextScreen screen(TextScreen::kMaxWidth);
  RunProgram(screen, recorder, ticks);
  return std::move(recorder.frames);
}

}  // namespace zl::bench
