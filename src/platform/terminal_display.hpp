#pragma once

#include <string>

#include "platform/display.hpp"
#include "platform/frame_renderer.hpp"

namespace zl {

// A terminal as the PC's display: one renderer, each frame sent with one
// write. The size is read from the terminal at start and after a resize.
class TerminalDisplay final : public Display {
 public:
  struct Options {
    int fd = 1;
    bool colour = true;  // false: attribute 7 in the terminal's own colours
    TerminalTraits traits{};
  };

  explicit TerminalDisplay(Options options);
  ~TerminalDisplay() override;

  void Present(const TextScreen& screen) override;
  void Finish(const TextScreen& screen) override;
  void Suspend(const TextScreen& screen) override;
  void Repaint() override { renderer_.Invalidate(); }
  void Resize() override;
  void Abandon() override;

 private:
  void Send();
  void TouchOutput();

  Options options_;
  FrameRenderer renderer_;
  std::string frame_;
  bool touched_ = false;  // something was written that Finish must undo
};

}  // namespace zl
