#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/leave_bytes.hpp"
#include "platform/terminal/undo_stack.hpp"
#include "platform/windows/windows_console_api.hpp"

namespace zl {

// The one owner of what the program changes on its console for the run, as
// the terminal undo list is on POSIX. Each set-up step leaves its undo here
// as it succeeds; Leave runs them newest first. The undos are plain data in
// place, so that a console control handler or the crash filter can run them
// too (LeaveAfterCrash), from another thread or where nothing may allocate.
// Leaving is done once, by whichever thread comes first; a thread that comes
// while another leaves waits until it is done, so the console is never
// handed back twice over or half-way. The program's own list lives as long
// as the process: a handler's thread may still be in it when main returns.
//
// One undo list at a time per process: the console is the process's own.
class WindowsConsoleUndoList {
 public:
  static constexpr std::size_t kMaxBytes = LeaveBytes::kMaxBytes;
  using BytesHandle = std::size_t;

  explicit WindowsConsoleUndoList(WindowsConsoleApi& console);
  ~WindowsConsoleUndoList();
  WindowsConsoleUndoList(const WindowsConsoleUndoList&) = delete;
  WindowsConsoleUndoList& operator=(const WindowsConsoleUndoList&) = delete;

  // Set-up steps. A mode or code page the console refuses leaves no undo
  // and nothing changed: false.
  bool SetMode(WindowsConsoleStream stream, std::uint32_t found, std::uint32_t taken);
  bool SetOutputCodePage(std::uint32_t found, std::uint32_t taken);
  // What a display writes to put the console back; kept current with
  // UpdateBytes.
  BytesHandle PushBytes(std::string_view bytes);
  void UpdateBytes(BytesHandle handle, std::string_view bytes);

  // Undoes every step, newest first, once: a later call, or one from
  // another thread while the first runs, waits until the undos are done and
  // runs none. A call from the thread that is leaving (a crash on the way)
  // runs what is left. `consoleGone`: the console is closing, so nothing is
  // written to it. False when the console refused an undo.
  bool Leave(bool consoleGone);

  // Leaves the process's undo list, if there is one; for the control
  // handler and the crash filter.
  static void LeaveAfterCrash();

 private:
  enum class Kind : std::uint8_t { kMode, kCodePage, kBytes };
  struct Undo {
    Kind kind = Kind::kMode;
    WindowsConsoleStream stream = WindowsConsoleStream::kInput;
    std::uint32_t found = 0;  // kMode, kCodePage
    LeaveBytes bytes;         // kBytes
  };
  static constexpr std::size_t kMaxUndos = 16;

  // A mode or the code page set to `taken`, its undo back to `found` in
  // force first.
  bool Take(Kind kind, WindowsConsoleStream stream, std::uint32_t found, std::uint32_t taken);
  bool Apply(Kind kind, WindowsConsoleStream stream, std::uint32_t value);
  bool Run(const Undo& undo, bool writeBytes);

  WindowsConsoleApi& console_;
  UndoStack<Undo, kMaxUndos> undos_;
  // The thread that leaves (0 until one does), and whether it is done.
  std::atomic<std::uint32_t> leavingThread_{0};
  std::atomic<bool> left_{false};
  std::atomic<bool> undone_{true};
  SoleInstance<WindowsConsoleUndoList> sole_{this};
};

}  // namespace zl
