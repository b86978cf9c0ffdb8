#include "platform/posix/descriptor_port.hpp"

#include "platform/posix/fd_io.hpp"
#include "platform/posix/terminal_size.hpp"

namespace zl {

void DescriptorOutput::Write(std::string_view bytes) {
  WriteAll(fd_, bytes);
}

void DescriptorTerminal::Write(std::string_view bytes) {
  WriteAll(fd_, bytes);
}

TerminalSize DescriptorTerminal::Size() {
  return ReadTerminalSize(fd_);
}

void DescriptorTerminal::KeepLeaveBytes(std::string_view bytes) {
  if (leave_) {
    undoList_.UpdateBytes(*leave_, bytes);
  } else {
    leave_ = undoList_.PushBytes(fd_, bytes);
  }
}

}  // namespace zl
