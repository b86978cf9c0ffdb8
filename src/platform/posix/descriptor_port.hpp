#pragma once

#include <optional>
#include <string_view>

#include "platform/posix/terminal_undo_list.hpp"
#include "platform/terminal/output_port.hpp"

namespace zl {

// A descriptor as the place a display's bytes go: standard output, a
// terminal (of TERM=dumb) or not.
class DescriptorOutput final : public OutputPort {
 public:
  explicit DescriptorOutput(int fd);
  void Write(std::string_view bytes) override;

 private:
  int fd_;
  const char* destination_;  // for a failure's message
};

// A terminal on a descriptor, handed back by the terminal session.
class DescriptorTerminal final : public TerminalPort {
 public:
  DescriptorTerminal(int fd, TerminalUndoList& undoList) : fd_(fd), undoList_(undoList) {}

  void Write(std::string_view bytes) override;
  TerminalSize Size() override;
  void KeepLeaveBytes(std::string_view bytes) override;

 private:
  int fd_;
  TerminalUndoList& undoList_;
  std::optional<TerminalUndoList::BytesHandle> leave_;
};

}  // namespace zl
