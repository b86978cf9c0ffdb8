#include "platform/posix/terminal_display.hpp"

#include "platform/posix/fd_io.hpp"
#include "platform/posix/terminal_size.hpp"

namespace zl {

TerminalDisplay::TerminalDisplay(Options options, TerminalUndoList& undoList)
    : options_(options), undoList_(undoList) {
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
  if (leave_) {
    undoList_.UpdateBytes(*leave_, leaveBytes_);
  } else {
    leave_ = undoList_.PushBytes(options_.fd, leaveBytes_);
  }
  WriteAll(options_.fd, frame_);
}

void TerminalDisplay::Resize() {
  const TerminalSize size = ReadTerminalSize(options_.fd);
  renderer_.SetVisibleArea(size.rows, size.columns);
}

}  // namespace zl
