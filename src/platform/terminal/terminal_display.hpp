#pragma once

#include <string>

#include "platform/terminal/display.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/output_port.hpp"

namespace zl {

// A terminal as the PC's display: one renderer, each frame sent with one
// write. The size is read from the terminal at start and after a resize.
// From its first write on, the port keeps the bytes that leave the terminal
// to the shell below what the last frame showed.
class TerminalDisplay final : public Display {
 public:
  struct Options {
    bool colour = true;      // false: attribute 7 in the terminal's own colours
    GlyphEncoding glyphs{};  // in the terminal's character set
    TerminalTraits traits{};
  };

  TerminalDisplay(Options options, TerminalPort& port);

  void Present(const TextScreen& screen) override;
  void Finish(const TextScreen& screen) override { Present(screen); }
  void Resize() override;

 private:
  TerminalPort& port_;
  FrameRenderer renderer_;
  std::string frame_;
  std::string leaveBytes_;
};

}  // namespace zl
