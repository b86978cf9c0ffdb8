#include "platform/windows/windows_console_undo_list.hpp"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zl {
namespace {

std::atomic<WindowsConsoleUndoList*> processUndoList{nullptr};

}  // namespace

WindowsConsoleUndoList::WindowsConsoleUndoList(WindowsConsoleApi& console) : console_(console) {
  WindowsConsoleUndoList* none = nullptr;
  if (!processUndoList.compare_exchange_strong(none, this)) {
    throw std::logic_error("a second console undo list in one process");
  }
}

WindowsConsoleUndoList::~WindowsConsoleUndoList() {
  Leave(false);
  processUndoList = nullptr;
}

WindowsConsoleUndoList::Undo& WindowsConsoleUndoList::Next() {
  if (count_ == kMaxUndos) {
    throw std::logic_error("more set-up steps than the console undo list holds");
  }
  return undos_[count_];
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
  Undo& undo = Next();
  undo.kind = kind;
  undo.stream = stream;
  undo.found = found;
  ++count_;
  if (!Apply(kind, stream, taken)) {
    --count_;
    return false;
  }
  return true;
}

bool WindowsConsoleUndoList::Apply(Kind kind, WindowsConsoleStream stream, std::uint32_t value) {
  return kind == Kind::kMode ? console_.SetMode(stream, value) : console_.SetOutputCodePage(value);
}

WindowsConsoleUndoList::BytesHandle WindowsConsoleUndoList::PushBytes(std::string_view bytes) {
  Undo& undo = Next();
  undo.kind = Kind::kBytes;
  const BytesHandle handle = count_;
  UpdateBytes(handle, bytes);
  ++count_;
  return handle;
}

void WindowsConsoleUndoList::UpdateBytes(BytesHandle handle, std::string_view bytes) {
  Undo& undo = undos_[handle];
  undo.bytes.Set(bytes);
}

bool WindowsConsoleUndoList::Run(const Undo& undo, bool writeBytes) {
  switch (undo.kind) {
    case Kind::kMode:
    case Kind::kCodePage:
      return Apply(undo.kind, undo.stream, undo.found);
    case Kind::kBytes: {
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
  if (!leavingThread_.compare_exchange_strong(leaving, self) && leaving != self) {
    // Another thread leaves: the console is back once it is done (or the
    // process ends meanwhile, when that thread is a handler's).
    while (!left_) {
      Sleep(1);
    }
    return undone_;
  }
  bool undone = true;
  while (count_ > 0) {
    // Taken off before it runs, so that a crash in it does not run it again.
    const std::size_t index = --count_;
    undone = Run(undos_[index], !consoleGone) && undone;
  }
  undone_ = undone_ && undone;
  left_ = true;
  return undone_;
}

void WindowsConsoleUndoList::LeaveAfterCrash() {
  if (WindowsConsoleUndoList* undoList = processUndoList) {
    undoList->Leave(false);
  }
}

}  // namespace zl
