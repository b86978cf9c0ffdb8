#include "platform/terminal/terminal_display.hpp"

namespace zl {

TerminalDisplay::TerminalDisplay(Options options, TerminalPort& port) : port_(port) {
  renderer_.SetColour(options.colour);
  renderer_.SetTraits(options.traits);
  renderer_.SetGlyphs(options.glyphs);
  Resize();
}

void TerminalDisplay::Present(const TextScreen& screen) {
  frame_.clear();
  renderer_.RenderFrame(screen, frame_);
  if (frame_.empty()) {
    return;
  }
  // The way back as it will be once this frame is shown, in force before the
  // frame goes out.
  leaveBytes_.clear();
  renderer_.RenderLeave(screen, leaveBytes_);
  port_.KeepLeaveBytes(leaveBytes_);
  try {
    port_.Write(frame_);
  } catch (...) {
    // Cut off (a signal that ends the program, a write that failed): what the
    // terminal shows is unknown, so a last frame paints it whole.
    renderer_.Invalidate();
    throw;
  }
}

void TerminalDisplay::Resize() {
  const TerminalSize size = port_.Size();
  renderer_.SetVisibleArea(size.rows, size.columns);
}

}  // namespace zl
