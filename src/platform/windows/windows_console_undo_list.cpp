/*
 * Records how to put the console back before changing it, and replays the records newest first on
 * leaving. Set-up steps fill the slot that Next gives and push it only once it is complete, since
 * Leave may pop it from another thread. Atomics decide which thread undoes and let the others wait
 * for its result.
 */
#include "platform/windows/windows_console_undo_list.hpp"

#include <windows.h>

namespace zl {

WindowsConsoleUndoList::WindowsConsoleUndoList(WindowsConsoleApi& console) : console_(console) {}

WindowsConsoleUndoList::~WindowsConsoleUndoList() {
  Leave(false);
}

bool WindowsConsoleUndoList::SetMode(WindowsConsoleStream stream, std::uint32_t found,
                                     std::uint32_t taken) {
  return Take(Kind::kMode, stream, found, taken);
}

bool WindowsConsoleUndoList::SetOutputCodePage(std::uint32_t found, std::uint32_t taken) {
  return Take(Kind::kCodePage, WindowsConsoleStream::kOutput, found, taken);
}

bool WindowsConsoleUndoList::Take(Kind kind, WindowsConsoleStream stream, std::uint32_t found,
                                  std::uint32_t taken) {
  // In force before the change, so that a handler running meanwhile still
  // restores; taken back unrun when the console refuses.
  Undo& undo = undos_.Next();
  undo.kind = kind;
  undo.stream = stream;
  undo.found = found;
  undos_.Push();
  if (!Apply(kind, stream, taken)) {
    undos_.Drop();
    return false;
  }
  return true;
}

bool WindowsConsoleUndoList::Apply(Kind kind, WindowsConsoleStream stream, std::uint32_t value) {
  return kind == Kind::kMode ? console_.SetMode(stream, value) : console_.SetOutputCodePage(value);
}

WindowsConsoleUndoList::BytesHandle WindowsConsoleUndoList::PushBytes(std::string_view bytes) {
  Undo& undo = undos_.Next();
  undo.kind = Kind::kBytes;
  undo.bytes.Set(bytes);
  return undos_.Push();
}

void WindowsConsoleUndoList::UpdateBytes(BytesHandle handle, std::string_view bytes) {
  undos_[handle].bytes.Set(bytes);
}

bool WindowsConsoleUndoList::Run(const Undo& undo, bool writeBytes) {
  switch (undo.kind) {
    case Kind::kMode:
    case Kind::kCodePage:
      return Apply(undo.kind, undo.stream, undo.found);
    case Kind::kBytes: {
      // Skipped bytes count as undone, so a closing console does not by itself make Leave return
      // false.
      if (!writeBytes) {
        return true;
      }
      return console_.Write(undo.bytes.Get());
    }
  }
  return true;
}

bool WindowsConsoleUndoList::Leave(bool consoleGone) {
  const std::uint32_t self = GetCurrentThreadId();
  std::uint32_t leaving = 0;
  // A failed exchange puts the holder's id in `leaving`. The same thread coming back must pass, as
  // it would otherwise wait for itself for ever.
  if (!leavingThread_.compare_exchange_strong(leaving, self) && leaving != self) {
    // Another thread leaves: the console is back once it is done (or the
    // process ends meanwhile, when that thread is a handler's).
    while (!left_) {
      Sleep(1);
    }
    return undone_;
  }
  bool undone = true;
  while (const Undo* undo = undos_.Pop()) {
    // Run stands left of the && so that one refusal does not keep the remaining undos from
    // running.
    undone = Run(*undo, !consoleGone) && undone;
  }
  // Joined with the earlier result, so a second pass by the same thread cannot turn false back to
  // true. Stored before left_, because waiting threads read it as soon as left_ is set.
  undone_ = undone_ && undone;
  left_ = true;
  return undone_;
}

void WindowsConsoleUndoList::LeaveAfterCrash() {
  if (WindowsConsoleUndoList* undoList = SoleInstance<WindowsConsoleUndoList>::Get()) {
    undoList->Leave(false);
  }
}

}  // namespace zl
