/*
 * Carries output to Win32 handles and answers questions about the console's modes, code page and
 * window. A frame enters at the port, is rewritten if the port holds a ShortLines, and goes
 * through the console object to the loop in WriteAllToHandle. The lower calls report failure as
 * false or empty; HandleOutput and the port turn a failed write into an exception with the
 * system's text.
 */
#include "platform/windows/windows_console.hpp"

#include <windows.h>

#include "console/text_screen.hpp"
#include "platform/windows/system_message.hpp"

#include <algorithm>
#include <limits>

namespace zl {

bool WriteAllToHandle(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    constexpr std::size_t kMostAtOnce = std::numeric_limits<DWORD>::max();
    // WriteFile counts in a DWORD, so a larger view goes out in several chunks.
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
    DWORD written = 0;
    // A write of zero bytes counts as failure, since the loop would otherwise never advance.
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::optional<std::uint32_t> WindowsConsole::Mode(WindowsConsoleStream stream) {
  DWORD mode = 0;
  if (GetConsoleMode(Handle(stream), &mode) == 0) {
    return std::nullopt;
  }
  return std::uint32_t{mode};
}

bool WindowsConsole::SetMode(WindowsConsoleStream stream, std::uint32_t mode) {
  return SetConsoleMode(Handle(stream), mode) != 0;
}

std::uint32_t WindowsConsole::OutputCodePage() {
  return GetConsoleOutputCP();
}

bool WindowsConsole::SetOutputCodePage(std::uint32_t codePage) {
  return SetConsoleOutputCP(codePage) != 0;
}

bool WindowsConsole::Write(std::string_view bytes) {
  return WriteAllToHandle(output_, bytes);
}

std::optional<WindowsConsoleWindow> WindowsConsole::Window() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) == 0) {
    return std::nullopt;
  }
  // The window's edges are inclusive, hence the + 1: Top 10 and Bottom 34 make 25 rows, and a
  // cursor at Y 12 is in row 3.
  return WindowsConsoleWindow{.rows = info.srWindow.Bottom - info.srWindow.Top + 1,
                              .columns = info.srWindow.Right - info.srWindow.Left + 1,
                              .cursorRow = info.dwCursorPosition.Y - info.srWindow.Top + 1,
                              .cursorColumn = info.dwCursorPosition.X - info.srWindow.Left + 1};
}

void HandleOutput::Write(std::string_view bytes) {
  if (!WriteAllToHandle(handle_, bytes)) {
    throw SystemError("writing the output");
  }
}

void WindowsConsolePort::Write(std::string_view bytes) {
  const bool written = lines_ ? console_.Write(lines_->Rewrite(bytes)) : console_.Write(bytes);
  if (!written) {
    throw SystemError("writing to the console");
  }
}

TerminalSize WindowsConsolePort::Size() {
  // A console that cannot say is taken as the PC's screen.
  const WindowsConsoleWindow window = console_.Window().value_or(
      WindowsConsoleWindow{.rows = TextScreen::kHeight, .columns = TextScreen::kMaxWidth});
  if (lines_) {
    // The port passes the window's size to the rewriter only here, so a changed size reaches it
    // with the next call.
    lines_->SetSize(window.rows, window.columns);
  }
  return TerminalSize{.rows = window.rows, .columns = window.columns};
}

void WindowsConsolePort::KeepLeaveBytes(std::string_view bytes) {
  const std::string leave = lines_ ? ShortLines::OnFreshLine(bytes) : std::string(bytes);
  // The first call adds the undo and later ones replace its bytes, so the port keeps one entry at
  // its original place in the undo order.
  if (leave_) {
    undoList_.UpdateBytes(*leave_, leave);
  } else {
    leave_ = undoList_.PushBytes(leave);
  }
}

}  // namespace zl
