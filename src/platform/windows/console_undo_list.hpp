#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal/leave_bytes.hpp"
#include "platform/windows/console_api.hpp"

namespace zl {

// The one owner of what the program changes on its console and in the
// process for the run, as the terminal undo list is on POSIX. Each set-up step
// leaves its undo here as it succeeds; Leave runs them newest first, once.
// The undos are plain data in place, so that a console control handler or
// the crash filter can run them too (LeaveAfterCrash), from another thread
// or where nothing may allocate.
//
// One undo list at a time per process: the console is the process's own.
class ConsoleUndoList {
 public:
  static constexpr std::size_t kMaxBytes = LeaveBytes::kMaxBytes;
  using BytesHandle = std::size_t;
  using UndoCall = void (*)();

  explicit ConsoleUndoList(ConsoleApi& console);
  ~ConsoleUndoList();
  ConsoleUndoList(const ConsoleUndoList&) = delete;
  ConsoleUndoList& operator=(const ConsoleUndoList&) = delete;

  // Set-up steps. A mode or code page the console refuses leaves no undo
  // and nothing changed: false.
  bool SetMode(ConsoleStream stream, std::uint32_t found, std::uint32_t taken);
  bool SetOutputCodePage(std::uint32_t found, std::uint32_t taken);
  // What a display writes to put the console back; kept current with
  // UpdateBytes.
  BytesHandle PushBytes(std::string_view bytes);
  void UpdateBytes(BytesHandle handle, std::string_view bytes);
  // A change to the process (a handler installed): `undo` takes it back.
  void PushCall(UndoCall undo);

  // Undoes every step, newest first; a second call finds nothing left.
  // `consoleGone`: the console is closing, so nothing is written to it.
  // False when the console refused an undo.
  bool Leave(bool consoleGone);

  // Runs the undos of the process's undo list, once; for the control handler
  // and the crash filter.
  static void LeaveAfterCrash();

 private:
  enum class Kind : std::uint8_t { kMode, kCodePage, kBytes, kCall };
  struct Undo {
    Kind kind = Kind::kMode;
    ConsoleStream stream = ConsoleStream::kInput;
    std::uint32_t found = 0;  // kMode, kCodePage
    UndoCall call = nullptr;  // kCall
    LeaveBytes bytes;         // kBytes
  };
  static constexpr std::size_t kMaxUndos = 16;

  Undo& Next();
  bool Run(const Undo& undo, bool writeBytes);

  ConsoleApi& console_;
  std::array<Undo, kMaxUndos> undos_{};
  // Undos [0, count_) are in force; a handler takes the count once.
  std::atomic<std::size_t> count_{0};
};

}  // namespace zl
