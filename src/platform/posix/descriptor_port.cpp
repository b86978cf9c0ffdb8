/*
 * Sends a display's bytes to a descriptor through WriteAll, and keeps the bytes that hand the
 * terminal back on the undo list.
 */
#include "platform/posix/descriptor_port.hpp"

#include <unistd.h>

#include "platform/posix/fd_io.hpp"
#include "platform/posix/terminal_size.hpp"

namespace zl {

DescriptorOutput::DescriptorOutput(int fd)
    : fd_(fd), destination_(::isatty(fd) == 1 ? "the terminal" : "standard output") {}

void DescriptorOutput::Write(std::string_view bytes) {
  WriteAll(fd_, bytes, destination_);
}

void DescriptorTerminal::Write(std::string_view bytes) {
  WriteAll(fd_, bytes, "the terminal");
}

TerminalSize DescriptorTerminal::Size() {
  return ReadTerminalSize(fd_);
}

void DescriptorTerminal::KeepLeaveBytes(std::string_view bytes) {
  // The first call pushes an entry; later ones update it through the handle, so repeated calls do
  // not pile up entries.
  if (leave_) {
    undoList_.UpdateBytes(*leave_, bytes);
  } else {
    leave_ = undoList_.PushBytes(fd_, bytes);
  }
}

}  // namespace zl
