// The whole program, from the title screen, on arbitrary key streams.
//
// Input: bytes 0 to 3, little-endian, give the start: bit 31 picks the
// 40-column screen, the rest modulo 1,573,040 the clock tick count the
// generator is seeded from, as --ticks does. Every further byte is a key
// (see KeyForByte). The program runs as every front end runs it.
//
// A session may end in three ways only:
//   - menu choice 3: the last key was Enter and the line it ended, read as a
//     number and stored as a single, is 3, with the menu on the screen;
//   - run-time error 6 at one of the two stores of typed numbers: the last
//     key was Enter and the line's number overflows a single; at 1284 the
//     menu is on the screen, at 3406 A's praise is on its first row;
//   - InputClosed, once every key has been taken.
// Anything else (another error, another exception, a crash) is a finding.
//
// At every wait for a key: the cursor invariant holds and the cursor is
// shown; the two string variables hold at most 255 characters in at most 255
// characters of storage; and the run uses no more heap or stack than a short
// one does (the heap in use stays within 4 KiB of what it was at the start,
// and the waits come at no more than 16 distinct stack depths), so nothing
// piles up as a session goes on. The keyboard here keeps nothing but its
// place in the input.

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/input_buffer.hpp"
#include "console/number_item.hpp"
#include "console/row_text.hpp"
#include "console/runtime_error.hpp"
#include "console/text_screen.hpp"
#include "fuzz_check.hpp"
#include "platform/memory/memory_device.hpp"
#include "program/program.hpp"
#include "session/program_positions.hpp"

namespace zl::fuzz {
namespace {

constexpr std::uint32_t kTicksPerDay = 1'573'040;
// 2^128 - 2^103, from where on a single overflows.
constexpr Extended kOverflowBound = Extended::Scaled((std::uint64_t{1} << 25) - 1, 103);
// Far above what one session needs at any moment: two strings of at most 255
// characters and the temporaries of a take.
constexpr std::size_t kHeapAllowance = 4096;
constexpr std::ptrdiff_t kStackAllowance = 64 * 1024;

// Checks the screen at every wait and hands the device the next key, one at
// a time.
class CheckingKeyboard {
 public:
  explicit CheckingKeyboard(std::span<const std::uint8_t> keys)
      : keys_(keys),
        heapAtStart_(__sanitizer_get_current_allocated_bytes()),
        stackAtStart_(static_cast<const char*>(__builtin_frame_address(0))) {}

  MemoryDevice& device() { return device_; }
  void Watch(const ProgramVariables& variables) { variables_ = &variables; }

  bool AllTaken() const { return next_ == keys_.size(); }
  Key last() const { return last_; }
  // Row 1 as it stood when the last key was typed: an error line written
  // after it may have scrolled the screen since.
  bool FirstRowStartedWith(std::string_view text, int width) const {
    return firstRowAtLastKey_.starts_with(text.substr(0, static_cast<std::size_t>(width)));
  }

 private:
  void Waiting(const TextScreen& screen) {
    const int row = screen.cursorRow();
    const int column = screen.cursorColumn();
    ZL_CHECK(
        (row >= 1 && row <= TextScreen::kWindowRows && column >= 1 && column <= screen.width()) ||
        (row == TextScreen::kWindowRows && column == 0));
    ZL_CHECK(!screen.cursorHidden());
    for (const std::string* text : {&variables_->UserName, &variables_->Reply}) {
      ZL_CHECK(text->size() <= InputBuffer::kCapacity);
      ZL_CHECK(text->capacity() <= InputBuffer::kCapacity);
    }
    ZL_CHECK(__sanitizer_get_current_allocated_bytes() <= heapAtStart_ + kHeapAllowance);
    // The waits are reached through a handful of call paths, so their stack
    // depths are few; a step that called the next one would make new ones.
    const auto* frame = static_cast<const char*>(__builtin_frame_address(0));
    ZL_CHECK(stackAtStart_ - frame < kStackAllowance);
    if (std::find(depths_.begin(), depths_.begin() + depthCount_, frame) ==
        depths_.begin() + depthCount_) {
      ZL_CHECK(depthCount_ < depths_.size());
      depths_[depthCount_++] = frame;
    }

    if (next_ == keys_.size()) {
      return;  // input closed
    }
    firstRowAtLastKey_ = RowText(screen, 1);
    last_ = KeyForByte(keys_[next_++]);
    device_.Press(last_);
  }

  std::span<const std::uint8_t> keys_;
  std::size_t next_ = 0;
  Key last_;
  std::string firstRowAtLastKey_;
  const ProgramVariables* variables_ = nullptr;
  std::size_t heapAtStart_;
  const char* stackAtStart_;
  std::array<const char*, 16> depths_{};  // the frames of the waits so far
  std::size_t depthCount_ = 0;
  MemoryDevice device_{[this](const TextScreen& screen, bool) { Waiting(screen); }};
};

// The number of the line just typed, read again from its start.
Extended NumberOfLastLine(InputBuffer input) {
  input.scan = 0;
  return TakeNumberItem(input);
}

constexpr std::string_view kMenuLine =
    "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or";

}  // namespace
}  // namespace zl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::fuzz;
  if (size < 4) {
    return 0;
  }
  const std::uint32_t start =
      static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
      static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
  const int width = (start & 0x8000'0000U) != 0 ? 40 : 80;
  const std::uint32_t ticks = (start & 0x7FFF'FFFFU) % kTicksPerDay;

  TextScreen screen(width);
  CheckingKeyboard keyboard(std::span(data, size).subspan(4));
  Program program(screen, keyboard.device(), ticks);
  keyboard.Watch(program.variables());

  const Outcome outcome = program.Run();
  switch (outcome.ending) {
    case Outcome::Ending::kChoseToEnd: {
      ZL_CHECK(keyboard.last() == Key::Character(kEnterCode));
      float choice = 0;
      StoreSingle(choice, NumberOfLastLine(program.input()), kMenuChoiceStore);
      ZL_CHECK(choice == 3 && program.variables().Pick == 3);
      ZL_CHECK(keyboard.FirstRowStartedWith(kMenuLine, width));
      break;
    }
    case Outcome::Ending::kRuntimeError:
      ZL_CHECK(outcome.error.number == kOverflowError);
      ZL_CHECK(keyboard.last() == Key::Character(kEnterCode));
      ZL_CHECK(NumberOfLastLine(program.input()).Abs() >= kOverflowBound);
      if (outcome.error.position == kMenuChoiceStore) {
        ZL_CHECK(keyboard.FirstRowStartedWith(kMenuLine, width));
      } else {
        ZL_CHECK(outcome.error.position == kEndOfTurnPauseStore);
        ZL_CHECK(keyboard.FirstRowStartedWith("A says: ", width));
      }
      break;
    case Outcome::Ending::kInputClosed:
      ZL_CHECK(keyboard.AllTaken());
      break;
  }
  return 0;
}
