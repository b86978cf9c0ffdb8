#include "platform/posix/terminal_undo_list.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zl {
namespace {

// A drain that a signal interrupts gives way: output that does not go out
// must not keep the terminal's settings from coming back.
bool ApplySettings(int fd, const termios& settings, int when) {
  int result;
  while ((result = ::tcsetattr(fd, when, &settings)) != 0 && errno == EINTR) {
    when = TCSANOW;
  }
  return result == 0;
}

// Only async-signal-safe calls: the crash path writes through here too.
// Only the signals that end the program, and the way out's deadline,
// interrupt a write (the others restart it), so an interrupted write is
// given up.
bool WriteBytes(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written <= 0) {
      return false;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

TerminalUndoList::TerminalUndoList() = default;

TerminalUndoList::~TerminalUndoList() {
  Leave(false);
}

TerminalUndoList::Undo& TerminalUndoList::Next(Kind kind) {
  Undo& undo = undos_.Next();
  undo.kind = kind;
  return undo;
}

bool TerminalUndoList::TakeSettings(int fd, const termios& found, const termios& taken) {
  // In force before the change, so that a crash in between still restores;
  // giving back what was found is harmless when the change is refused.
  Undo& undo = Next(Kind::kSettings);
  undo.fd = fd;
  undo.found = found;
  undo.taken = taken;
  undos_.Push();
  // TCSADRAIN: output already written still goes out with the old settings.
  return ApplySettings(fd, taken, TCSADRAIN);
}

TerminalUndoList::BytesHandle TerminalUndoList::PushBytes(int fd, std::string_view bytes) {
  Undo& undo = Next(Kind::kBytes);
  undo.fd = fd;
  undo.bytes.Set(bytes);
  return undos_.Push();
}

void TerminalUndoList::UpdateBytes(BytesHandle handle, std::string_view bytes) {
  undos_[handle].bytes.Set(bytes);
}

void TerminalUndoList::PushSignalAction(int signal, const struct sigaction& previous) {
  Undo& undo = Next(Kind::kSignalAction);
  undo.signal = signal;
  undo.previous = previous;
  undos_.Push();
}

bool TerminalUndoList::UndoOnTerminal(const Undo& undo, bool writeBytes, int when) {
  switch (undo.kind) {
    case Kind::kSettings:
      return ApplySettings(undo.fd, undo.found, when);
    case Kind::kBytes: {
      if (!writeBytes) {
        return true;
      }
      const std::string_view bytes = undo.bytes.Get();
      return WriteBytes(undo.fd, bytes.data(), bytes.size());
    }
    case Kind::kSignalAction:
      return true;
  }
  return true;
}

bool TerminalUndoList::Leave(bool terminalGone) {
  bool undone = true;
  while (const Undo* undo = undos_.Pop()) {
    if (undo->kind == Kind::kSignalAction) {
      ::sigaction(undo->signal, &undo->previous, nullptr);
    } else if (!UndoOnTerminal(*undo, !terminalGone, terminalGone ? TCSANOW : TCSADRAIN)) {
      undone = false;
    }
  }
  return undone;
}

void TerminalUndoList::Suspend() {
  for (std::size_t index = undos_.Count(); index-- > 0;) {
    UndoOnTerminal(undos_[index], true, TCSADRAIN);
  }
}

void TerminalUndoList::Resume() {
  const std::size_t count = undos_.Count();
  for (std::size_t index = 0; index < count; ++index) {
    if (undos_[index].kind == Kind::kSettings) {
      ApplySettings(undos_[index].fd, undos_[index].taken, TCSADRAIN);
    }
  }
}

void TerminalUndoList::LeaveAfterCrash() {
  TerminalUndoList* undoList = SoleInstance<TerminalUndoList>::Get();
  if (undoList == nullptr) {
    return;
  }
  // Taken all at once: a second crash on the way (std::terminate, then its
  // abort) finds nothing left to write.
  for (std::size_t index = undoList->undos_.PopAll(); index-- > 0;) {
    const Undo& undo = undoList->undos_[index];
    // A terminal whose output is stopped would hold the handler in write.
    pollfd ready{undo.fd, POLLOUT, 0};
    const bool takesBytes = undo.kind != Kind::kBytes || ::poll(&ready, 1, 0) == 1;
    UndoOnTerminal(undo, takesBytes, TCSANOW);
  }
}

void TerminalUndoList::RetakeAfterContinue() {
  TerminalUndoList* undoList = SoleInstance<TerminalUndoList>::Get();
  if (undoList == nullptr) {
    return;
  }
  const std::size_t count = undoList->undos_.Count();
  for (std::size_t index = 0; index < count; ++index) {
    const Undo& undo = undoList->undos_[index];
    // In the background the terminal is someone else's: Resume takes it
    // once the program is in the foreground again.
    if (undo.kind == Kind::kSettings && ::tcgetpgrp(undo.fd) == ::getpgrp()) {
      ::tcsetattr(undo.fd, TCSANOW, &undo.taken);
    }
  }
}

}  // namespace zl
