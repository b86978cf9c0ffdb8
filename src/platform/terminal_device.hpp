#pragma once

#include <deque>
#include <string>
#include <vector>

#include "console/console_device.hpp"
#include "platform/frame_renderer.hpp"
#include "platform/key_decoder.hpp"
#include "platform/raw_mode.hpp"

namespace zl {

// The PC's display and keyboard, stood in for by a POSIX terminal: raw mode
// for the run, one renderer that sends each frame with one write, and the
// key decoder fed from read().
class TerminalDevice final : public ConsoleDevice {
 public:
  struct Options {
    int inputFd = 0;
    int outputFd = 1;
    int rows = TextScreen::kHeight;
    int columns = TextScreen::kMaxWidth;
    int escapeDelayMs = 50;
  };

  explicit TerminalDevice(Options options);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  // Takes the terminal into raw mode; false when it is not a terminal.
  bool Start();
  Key WaitForKey(const TextScreen& screen) override;
  // The last frame, the cursor left at the console cursor, the terminal's
  // settings and colours back as they were.
  void Finish(const TextScreen& screen);
  // Puts everything back without drawing; safe to call more than once.
  void Restore();

 private:
  void SendFrame(const TextScreen& screen);
  // Reads and decodes until at least one key is queued.
  void ReadKeys();

  Options options_;
  RawMode rawMode_;
  KeyDecoder decoder_;
  FrameRenderer renderer_;
  std::string frame_;
  std::vector<Key> decoded_;
  std::deque<Key> queued_;
  bool outputTouched_ = false;
};

// The Esc delay in milliseconds: ESCDELAY from the environment, as curses
// reads it, or 50.
int EscapeDelayFromEnvironment();

}  // namespace zl
