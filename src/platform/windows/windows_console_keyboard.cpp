#include "platform/windows/windows_console_keyboard.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <span>

#include "console/console_device.hpp"
#include "platform/windows/windows_console_control.hpp"

namespace zl {
namespace {

constexpr std::uint8_t kCtrlC = 3;

WindowsConsoleKeyEvent PlainEvent(const KEY_EVENT_RECORD& record) {
  return WindowsConsoleKeyEvent{.keyDown = record.bKeyDown != 0,
                                .repeatCount = record.wRepeatCount,
                                .virtualKey = record.wVirtualKeyCode,
                                .character = static_cast<char16_t>(record.uChar.UnicodeChar),
                                .controlKeys = record.dwControlKeyState};
}

}  // namespace

WindowsConsoleKeyboard::WindowsConsoleKeyboard(void* input, bool console)
    : input_(input), console_(console), decoder_(KeyDecoder::Options{.newlineIsEnter = !console}) {}

WindowsConsoleKeyboard::Wake WindowsConsoleKeyboard::Read(std::vector<Key>& queue) {
  while (queue.empty()) {
    if (ended_) {
      throw InputClosed{};
    }
    if (console_) {
      if (ReadEvents(queue) == Wake::kResize) {
        return Wake::kResize;
      }
    } else {
      ReadBytes(queue);
    }
  }
  return Wake::kKeys;
}

WindowsConsoleKeyboard::Wake WindowsConsoleKeyboard::ReadEvents(std::vector<Key>& queue) {
  const std::array<HANDLE, 2> waits{input_, WindowsConsoleControlWakeEvent()};
  const DWORD woken = WaitForMultipleObjects(waits.size(), waits.data(), FALSE, INFINITE);
  if (woken == WAIT_FAILED) {
    throw InputClosed{};
  }
  // A Ctrl-C that the console sent as an event overtakes the keys typed
  // before it, which still wait in the input: they go first.
  const unsigned ctrlCs = TakeCtrlCPresses();
  bool resized = false;
  while (true) {
    // Asked afresh before each read: a read of more than is waiting would
    // block until the next key.
    DWORD pending = 0;
    if (GetNumberOfConsoleInputEvents(input_, &pending) == 0) {
      throw InputClosed{};
    }
    if (pending == 0) {
      break;
    }
    std::array<INPUT_RECORD, 128> records{};
    DWORD got = 0;
    const auto wanted = static_cast<DWORD>(std::min<std::size_t>(pending, records.size()));
    if (ReadConsoleInputW(input_, records.data(), wanted, &got) == 0) {
      throw InputClosed{};
    }
    for (const INPUT_RECORD& record : std::span(records.data(), got)) {
      if (record.EventType == KEY_EVENT) {
        mapper_.Map(PlainEvent(record.Event.KeyEvent), queue);
      } else if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
        resized = true;
      }
    }
  }
  queue.insert(queue.end(), ctrlCs, Key::Character(kCtrlC));
  return resized ? Wake::kResize : Wake::kKeys;
}

void WindowsConsoleKeyboard::ReadBytes(std::vector<Key>& queue) {
  std::array<std::uint8_t, 4096> bytes{};
  DWORD got = 0;
  if (ReadFile(input_, bytes.data(), bytes.size(), &got, nullptr) == 0 || got == 0) {
    // The end of a file, a pipe closed (or broken): what was left open is
    // finished, and the keys before it still count.
    ended_ = true;
    decoder_.FinishPending(queue);
    return;
  }
  // A sequence left open is finished by the next bytes or by the end:
  // there is no Esc delay on Windows.
  decoder_.Feed(std::span(bytes.data(), got), queue);
}

}  // namespace zl
