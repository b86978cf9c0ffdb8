#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/terminal/output_port.hpp"
#include "platform/terminal/short_lines.hpp"
#include "platform/windows/windows_console_api.hpp"
#include "platform/windows/windows_console_output.hpp"
#include "platform/windows/windows_console_undo_list.hpp"

namespace zl {

// Writes all of `bytes` to the file, pipe or console behind `handle` with
// WriteFile: bytes as they are, never a text mode's line ends. False when
// they cannot go out.
bool WriteAllToHandle(void* handle, std::string_view bytes);

// The process's console through its standard handles.
class WindowsConsole final : public WindowsConsoleApi {
 public:
  // The handles as GetStdHandle gives them.
  WindowsConsole(void* input, void* output) : input_(input), output_(output) {}

  std::optional<std::uint32_t> Mode(WindowsConsoleStream stream) override;
  bool SetMode(WindowsConsoleStream stream, std::uint32_t mode) override;
  std::uint32_t OutputCodePage() override;
  bool SetOutputCodePage(std::uint32_t codePage) override;
  bool Write(std::string_view bytes) override;
  // From srWindow and dwCursorPosition.
  std::optional<WindowsConsoleWindow> Window() override;

 private:
  void* Handle(WindowsConsoleStream stream) const {
    return stream == WindowsConsoleStream::kInput ? input_ : output_;
  }

  void* input_;
  void* output_;
};

// A file or pipe as the place plain frames go.
class HandleOutput final : public OutputPort {
 public:
  explicit HandleOutput(void* handle) : handle_(handle) {}
  void Write(std::string_view bytes) override;

 private:
  void* handle_;
};

// The console as a display needs it, handed back by the console undo list.
// Frames go to a console that keeps sequences in its cells as ShortLines.
class WindowsConsolePort final : public TerminalPort {
 public:
  WindowsConsolePort(WindowsConsoleApi& console, WindowsConsoleUndoList& undoList,
                     WindowsConsoleOutput output)
      : console_(console), undoList_(undoList) {
    if (output == WindowsConsoleOutput::kKeepsSequencesInCells) {
      lines_.emplace();
    }
  }

  void Write(std::string_view bytes) override;
  TerminalSize Size() override;
  void KeepLeaveBytes(std::string_view bytes) override;

 private:
  WindowsConsoleApi& console_;
  WindowsConsoleUndoList& undoList_;
  std::optional<WindowsConsoleUndoList::BytesHandle> leave_;
  std::optional<ShortLines> lines_;
};

}  // namespace zl
