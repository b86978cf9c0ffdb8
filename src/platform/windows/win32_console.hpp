#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/terminal/output_port.hpp"
#include "platform/terminal/short_lines.hpp"
#include "platform/windows/console_api.hpp"
#include "platform/windows/console_output.hpp"
#include "platform/windows/console_undo_list.hpp"

namespace zl {

// Writes all of `bytes` to the file, pipe or console behind `handle` with
// WriteFile: bytes as they are, never a text mode's line ends. False when
// they cannot go out.
bool WriteAllToHandle(void* handle, std::string_view bytes);

// The process's console through its standard handles.
class Win32Console final : public ConsoleApi {
 public:
  // The handles as GetStdHandle gives them.
  Win32Console(void* input, void* output) : input_(input), output_(output) {}

  std::optional<std::uint32_t> Mode(ConsoleStream stream) override;
  bool SetMode(ConsoleStream stream, std::uint32_t mode) override;
  std::uint32_t OutputCodePage() override;
  bool SetOutputCodePage(std::uint32_t codePage) override;
  bool Write(std::string_view bytes) override;
  // From srWindow and dwCursorPosition.
  std::optional<ConsoleWindow> Window() override;

 private:
  void* Handle(ConsoleStream stream) const {
    return stream == ConsoleStream::kInput ? input_ : output_;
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
class ConsolePort final : public TerminalPort {
 public:
  ConsolePort(ConsoleApi& console, ConsoleUndoList& undoList, ConsoleOutput output)
      : console_(console), undoList_(undoList) {
    if (output == ConsoleOutput::kKeepsSequencesInCells) {
      lines_.emplace();
    }
  }

  void Write(std::string_view bytes) override;
  TerminalSize Size() override;
  void KeepLeaveBytes(std::string_view bytes) override;

 private:
  ConsoleApi& console_;
  ConsoleUndoList& undoList_;
  std::optional<ConsoleUndoList::BytesHandle> leave_;
  std::optional<ShortLines> lines_;
};

}  // namespace zl
