/*
 * Keeps a terminal's picture current and owes it a restore from the first write until Finish or
 * Abandon. Present, Finish and Suspend render into the shared frame_ and pass it to Send, which
 * arms the restore through TouchOutput before writing.
 */
#include "platform/terminal_display.hpp"

#include <unistd.h>

#include "platform/fd_io.hpp"
#include "platform/signals.hpp"
#include "platform/terminal_size.hpp"

namespace zl {

TerminalDisplay::TerminalDisplay(Options options) : options_(options) {
  renderer_.SetColour(options.colour);
  renderer_.SetTraits(options.traits);
  Resize();
}

TerminalDisplay::~TerminalDisplay() {
  if (touched_) {
    // Leaving without Finish (an exception on its way out): best effort.
    frame_ = FrameRenderer::kRestoreSequence;
    [[maybe_unused]] const ssize_t ignored = ::write(options_.fd, frame_.data(), frame_.size());
    DisarmDisplayRestore();
  }
}

void TerminalDisplay::TouchOutput() {
  if (!touched_) {
    touched_ = true;
    ArmDisplayRestore(options_.fd, FrameRenderer::kRestoreSequence);
  }
}

void TerminalDisplay::Send() {
  if (!frame_.empty()) {
    TouchOutput();
    WriteAll(options_.fd, frame_);
  }
}

void TerminalDisplay::Present(const TextScreen& screen) {
  frame_.clear();
  renderer_.RenderFrame(screen, frame_);
  Send();
}

void TerminalDisplay::Finish(const TextScreen& screen) {
  if (!touched_) {
    return;
  }
  frame_.clear();
  renderer_.RenderFrame(screen, frame_);
  renderer_.RenderFinal(screen, frame_);
  Send();
  // Cleared only after Send, which would otherwise arm the restore again; the destructor then
  // writes nothing.
  touched_ = false;
  DisarmDisplayRestore();
}

void TerminalDisplay::Suspend(const TextScreen& screen) {
  if (!touched_) {
    return;
  }
  // touched_ stays set, so a later Finish or the destructor still undoes what was drawn.
  frame_.clear();
  renderer_.RenderFinal(screen, frame_);
  Send();
}

void TerminalDisplay::Resize() {
  const TerminalSize size = ReadTerminalSize(options_.fd);
  renderer_.SetVisibleArea(size.rows, size.columns);
}

// Writes nothing, and keeps the destructor from writing too.
void TerminalDisplay::Abandon() {
  touched_ = false;
  DisarmDisplayRestore();
}

}  // namespace zl
