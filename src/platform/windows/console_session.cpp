/*
 * Keeps a stack of undos for what is changed on the console and runs them newest first. A set-up
 * step fills the slot Next gives it and raises count_, which puts the undo in force. Leave is the
 * ordinary way out; LeaveAfterCrash finds the session through a process-wide pointer and works
 * from the same count_, so the two share out the undos between them.
 */
#include "platform/windows/console_session.hpp"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace zl {
namespace {

std::atomic<ConsoleSession*> processSession{nullptr};

}  // namespace

ConsoleSession::ConsoleSession(ConsoleApi& console) : console_(console) {
  ConsoleSession* none = nullptr;
  // Succeeds only while no session is registered. A constructor that throws runs no destructor, so
  // the first session stays registered.
  if (!processSession.compare_exchange_strong(none, this)) {
    throw std::logic_error("a second console session in one process");
  }
}

ConsoleSession::~ConsoleSession() {
  // Run while the session is still registered, so that a crash on the way can reach the undos that
  // are left.
  Leave(false);
  processSession = nullptr;
}

ConsoleSession::Undo& ConsoleSession::Next() {
  if (count_ == kMaxUndos) {
    throw std::logic_error("more set-up steps than the console session holds");
  }
  // The slot lies just past those in force: handlers don't see it until the caller raises count_.
  return undos_[count_];
}

bool ConsoleSession::SetMode(ConsoleStream stream, std::uint32_t found, std::uint32_t taken) {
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

bool ConsoleSession::SetOutputCodePage(std::uint32_t found, std::uint32_t taken) {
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

ConsoleSession::BytesHandle ConsoleSession::PushBytes(std::string_view bytes) {
  Undo& undo = Next();
  undo.kind = Kind::kBytes;
  const BytesHandle handle = count_;
  // Filled before count_ goes up, so that a handler never meets the slot without its bytes.
  UpdateBytes(handle, bytes);
  ++count_;
  return handle;
}

void ConsoleSession::UpdateBytes(BytesHandle handle, std::string_view bytes) {
  Undo& undo = undos_[handle];
  // The text goes into the buffer not in use, and current turns to it last: with current 0, buffer
  // 1 gets the bytes and length while a handler still reads buffer 0. Bytes past kMaxBytes are cut
  // off.
  const int spare = 1 - undo.current;
  const std::size_t length = std::min(bytes.size(), kMaxBytes);
  std::memcpy(undo.bytes[static_cast<std::size_t>(spare)].data(), bytes.data(), length);
  undo.lengths[static_cast<std::size_t>(spare)] = length;
  undo.current = spare;
}

void ConsoleSession::PushCall(UndoCall undo) {
  Undo& next = Next();
  next.kind = Kind::kCall;
  next.call = undo;
  ++count_;
}

bool ConsoleSession::Run(const Undo& undo, bool writeBytes) {
  switch (undo.kind) {
    case Kind::kMode:
      return console_.SetMode(undo.stream, undo.found);
    case Kind::kCodePage:
      return console_.SetOutputCodePage(undo.found);
    case Kind::kBytes: {
      if (!writeBytes) {
        return true;
      }
      const auto current = static_cast<std::size_t>(undo.current.load());
      return console_.Write(std::string_view(undo.bytes[current].data(), undo.lengths[current]));
    }
    case Kind::kCall:
      undo.call();
      return true;
  }
  return true;
}

bool ConsoleSession::Leave(bool consoleGone) {
  bool undone = true;
  while (count_ > 0) {
    // Out of the handlers' sight before it runs, so that none runs it twice.
    const std::size_t index = --count_;
    // Run stands left of the &&, so a refused undo makes the result false but the older ones still
    // run.
    undone = Run(undos_[index], !consoleGone) && undone;
  }
  return undone;
}

void ConsoleSession::LeaveAfterCrash() {
  ConsoleSession* session = processSession;
  if (session == nullptr) {
    return;
  }
  // Taken all at once: a second way out on the way finds nothing left.
  for (std::size_t index = session->count_.exchange(0); index-- > 0;) {
    session->Run(session->undos_[index], true);
  }
}

}  // namespace zl
