#pragma once

#include <optional>
#include <string_view>

#include "platform/posix/terminal_session.hpp"
#include "platform/terminal/output_port.hpp"

namespace zl {

// A descriptor as the place a display's bytes go.
class DescriptorOutput final : public OutputPort {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  void Write(std::string_view bytes) override;

 private:
  int fd_;
};

// A terminal on a descriptor, handed back by the terminal session.
class DescriptorTerminal final : public TerminalPort {
 public:
  DescriptorTerminal(int fd, TerminalSession& session) : fd_(fd), session_(session) {}

  void Write(std::string_view bytes) override;
  TerminalSize Size() override;
  void KeepLeaveBytes(std::string_view bytes) override;

 private:
  int fd_;
  TerminalSession& session_;
  std::optional<TerminalSession::BytesHandle> leave_;
};

}  // namespace zl
