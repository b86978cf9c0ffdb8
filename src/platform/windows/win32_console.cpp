/*
 * Carries the console interface out with Win32 calls, and builds the output ports on it. Console
 * and plain output both end in WriteAllToHandle, which reports failure as false; the ports turn
 * that into an exception, while the undo list gets the plain result. ConsolePort also keeps the
 * display's closing bytes current in the undo list.
 */
#include "platform/windows/win32_console.hpp"

#include <windows.h>

#include "console/text_screen.hpp"

#include <algorithm>
#include <limits>
#include <system_error>

namespace zl {

bool WriteAllToHandle(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    constexpr std::size_t kMostAtOnce = std::numeric_limits<DWORD>::max();
    // WriteFile takes its length as a DWORD, so a longer text goes out in several pieces.
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMostAtOnce));
    DWORD written = 0;
    // A write that succeeds with nothing written counts as failure, else the loop would never end.
    if (WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0 || written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::optional<std::uint32_t> Win32Console::Mode(ConsoleStream stream) {
  DWORD mode = 0;
  // This fails for a file or pipe, and the empty result is how TakeConsole knows to leave that
  // stream alone.
  if (GetConsoleMode(Handle(stream), &mode) == 0) {
    return std::nullopt;
  }
  return std::uint32_t{mode};
}

bool Win32Console::SetMode(ConsoleStream stream, std::uint32_t mode) {
  return SetConsoleMode(Handle(stream), mode) != 0;
}

std::uint32_t Win32Console::OutputCodePage() {
  return GetConsoleOutputCP();
}

bool Win32Console::SetOutputCodePage(std::uint32_t codePage) {
  return SetConsoleOutputCP(codePage) != 0;
}

bool Win32Console::Write(std::string_view bytes) {
  return WriteAllToHandle(output_, bytes);
}

std::optional<TerminalSize> Win32Console::WindowSize() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) == 0) {
    return std::nullopt;
  }
  // The window's edges are inclusive, hence the 1: Top 0 and Bottom 24 make 25 rows.
  return TerminalSize{.rows = info.srWindow.Bottom - info.srWindow.Top + 1,
                      .columns = info.srWindow.Right - info.srWindow.Left + 1};
}

void HandleOutput::Write(std::string_view bytes) {
  if (!WriteAllToHandle(handle_, bytes)) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "writing the output");
  }
}

void ConsolePort::Write(std::string_view bytes) {
  if (!console_.Write(lines_.Rewrite(bytes))) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "writing to the console");
  }
}

TerminalSize ConsolePort::Size() {
  // A console that cannot say is taken as the PC's screen.
  const TerminalSize size = console_.WindowSize().value_or(
      TerminalSize{.rows = TextScreen::kHeight, .columns = TextScreen::kMaxWidth});
  lines_.SetWidth(size.columns);
  return size;
}

void ConsolePort::KeepLeaveBytes(std::string_view bytes) {
  const std::string leave = ShortLines::OnFreshLine(bytes);
  // Only the first call adds an undo. Later ones replace its bytes in place, so it keeps its turn
  // in the order and repeated calls don't fill the list.
  if (leave_) {
    undoList_.UpdateBytes(*leave_, leave);
  } else {
    leave_ = undoList_.PushBytes(leave);
  }
}

}  // namespace zl
