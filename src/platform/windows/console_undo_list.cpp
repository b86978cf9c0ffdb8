/*
 * Records how to take back each change to the console or the process, and runs those records in
 * reverse order. The atomic count_ is the boundary between set-up and the ways out: a step writes
 * its record first and then raises the count, while Leave and LeaveAfterCrash lower it before
 * running anything. One registered list per process lets the static LeaveAfterCrash work without
 * an argument.
 */
#include "platform/windows/console_undo_list.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zl {
namespace {

std::atomic<ConsoleUndoList*> processUndoList{nullptr};

}  // namespace

ConsoleUndoList::ConsoleUndoList(ConsoleApi& console) : console_(console) {
  ConsoleUndoList* none = nullptr;
  // The exchange fails when another list is registered, and leaves that list's pointer in place.
  if (!processUndoList.compare_exchange_strong(none, this)) {
    throw std::logic_error("a second console undo list in one process");
  }
}

ConsoleUndoList::~ConsoleUndoList() {
  // Before the pointer is cleared, so that LeaveAfterCrash still finds the remaining undos if one
  // of these crashes.
  Leave(false);
  processUndoList = nullptr;
}

ConsoleUndoList::Undo& ConsoleUndoList::Next() {
  if (count_ == kMaxUndos) {
    throw std::logic_error("more set-up steps than the console undo list holds");
  }
  return undos_[count_];
}

bool ConsoleUndoList::SetMode(ConsoleStream stream, std::uint32_t found, std::uint32_t taken) {
  // In force before the change, so that a handler running meanwhile still
  // restores; taken back unrun when the console refuses.
  Undo& undo = Next();
  undo.kind = Kind::kMode;
  undo.stream = stream;
  undo.found = found;
  ++count_;
  if (!console_.SetMode(stream, taken)) {
    --count_;
    return false;
  }
  return true;
}

bool ConsoleUndoList::SetOutputCodePage(std::uint32_t found, std::uint32_t taken) {
  Undo& undo = Next();
  undo.kind = Kind::kCodePage;
  undo.found = found;
  ++count_;
  if (!console_.SetOutputCodePage(taken)) {
    --count_;
    return false;
  }
  return true;
}

ConsoleUndoList::BytesHandle ConsoleUndoList::PushBytes(std::string_view bytes) {
  Undo& undo = Next();
  undo.kind = Kind::kBytes;
  const BytesHandle handle = count_;
  // The handle is the slot's index, good for UpdateBytes even before the slot is in force; the
  // bytes must be there when count_ goes up.
  UpdateBytes(handle, bytes);
  ++count_;
  return handle;
}

void ConsoleUndoList::UpdateBytes(BytesHandle handle, std::string_view bytes) {
  Undo& undo = undos_[handle];
  undo.bytes.Set(bytes);
}

void ConsoleUndoList::PushCall(UndoCall undo) {
  Undo& next = Next();
  next.kind = Kind::kCall;
  next.call = undo;
  ++count_;
}

bool ConsoleUndoList::Run(const Undo& undo, bool writeBytes) {
  switch (undo.kind) {
    case Kind::kMode:
      return console_.SetMode(undo.stream, undo.found);
    case Kind::kCodePage:
      return console_.SetOutputCodePage(undo.found);
    case Kind::kBytes: {
      if (!writeBytes) {
        // Skipped on purpose, so it counts as undone and doesn't make Leave return false.
        return true;
      }
      return console_.Write(undo.bytes.Get());
    }
    case Kind::kCall:
      undo.call();
      return true;
  }
  return true;
}

bool ConsoleUndoList::Leave(bool consoleGone) {
  bool undone = true;
  while (count_ > 0) {
    // Out of the handlers' sight before it runs, so that none runs it twice.
    const std::size_t index = --count_;
    // Run is called whatever undone holds: one refusal is remembered, and the older undos still
    // get their turn.
    undone = Run(undos_[index], !consoleGone) && undone;
  }
  return undone;
}

void ConsoleUndoList::LeaveAfterCrash() {
  ConsoleUndoList* undoList = processUndoList;
  if (undoList == nullptr) {
    return;
  }
  // Taken all at once: a second way out on the way finds nothing left.
  for (std::size_t index = undoList->count_.exchange(0); index-- > 0;) {
    // With three undos in force the exchange gives 3, and the loop runs slots 2, 1 and 0.
    undoList->Run(undoList->undos_[index], true);
  }
}

}  // namespace zl
