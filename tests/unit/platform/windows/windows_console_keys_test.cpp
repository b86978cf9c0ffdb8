// Console key events as the keys a terminal would have sent for them.

#include "platform/windows/windows_console_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zl::test {
namespace {

using control_key::kEnhancedKey;
using control_key::kLeftAlt;
using control_key::kLeftCtrl;
using control_key::kRightAlt;
using control_key::kRightCtrl;

// Virtual keys as Windows numbers them.
constexpr std::uint16_t kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
                        kMenu = 0x12, kCapital = 0x14, kEscape = 0x1B, kLeft = 0x25, kUp = 0x26,
                        kRight = 0x27, kDelete = 0x2E, kEnd = 0x23, kNumpad0 = 0x60,
                        kNumpad1 = 0x61, kNumpad3 = 0x63, kF1 = 0x70, kLeftShift = 0xA0;
// A bit of the control-key state, not a virtual key like the numbers above, so the keypad cases
// join it to kLeftAlt with |. Alt's own release carries it alone.
constexpr std::uint32_t kNumLockOn = 0x0020;

// One row of the table: what the console reports, and everything the mapper must make of it.
struct KeyEventCase {
  const char* name;
  // Given in order to one mapper, so that an event can depend on those before it, as the second
  // half of a surrogate pair does.
  std::vector<WindowsConsoleKeyEvent> events;
  // The whole output, in order. An empty list means that nothing was typed, as for Shift alone;
  // Key::NoCode() stands for a key that did arrive but has no code, as for the up arrow.
  std::vector<Key> keys;
};

// A character of 0 is an event that carries none, as for an arrow; a virtual key of 0 is one that
// brings only its character, as in the pasted text. The repeat count is not named here and keeps
// the struct's default unless Repeated sets it.
WindowsConsoleKeyEvent Down(std::uint16_t virtualKey, char16_t character = 0,
                            std::uint32_t control = 0) {
  return {
      .keyDown = true, .virtualKey = virtualKey, .character = character, .controlKeys = control};
}

// The same event as Down gives, but for keyDown. The character matters here too: at the end of an
// Alt number it comes with the release of Alt, as in Up(kMenu, u'é', kNumLockOn).
WindowsConsoleKeyEvent Up(std::uint16_t virtualKey, char16_t character = 0,
                          std::uint32_t control = 0) {
  WindowsConsoleKeyEvent event = Down(virtualKey, character, control);
  event.keyDown = false;
  return event;
}

// Takes the program's own character code, not the Unicode value: é is U+00E9 (233), but the key
// expected for it is Code(130).
Key Code(std::uint8_t code) {
  return Key::Character(code);
}

class WindowsConsoleKeysTest : public ::testing::TestWithParam<KeyEventCase> {};

TEST_P(WindowsConsoleKeysTest, GiveTheTerminalsKeys) {
  WindowsConsoleKeyMapper mapper;
  std::vector<Key> keys;
  for (const WindowsConsoleKeyEvent& event : GetParam().events) {
    // Adds to the same list at every event, since one event can give no key, one, or several.
    // Nothing flushes the mapper after the last event, so every expected key must have come out by
    // then.
    mapper.Map(event, keys);
  }
  EXPECT_EQ(keys, GetParam().keys);
}

// Works on its own copy of the event. In the RepeatCount case, 3 times 'a' and 2 times Backspace
// give five keys from two events.
WindowsConsoleKeyEvent Repeated(WindowsConsoleKeyEvent event, std::uint16_t count) {
  event.repeatCount = count;
  return event;
}

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits and
// underscores. In SurrogatePairJoined, 0xD83D and 0xDE00 make the single character U+1F600, hence
// one key without a code and not two; a high half followed by a letter gives its own such key
// first, and the letter is kept. A control value of 0x0010 is Shift.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowsConsoleKeysTest,
    ::testing::Values(
        KeyEventCase{"Enter", {Down(kReturn, u'\r'), Up(kReturn, u'\r')}, {Code(13)}},
        KeyEventCase{"Backspace", {Down(kBack, u'\b')}, {Code(8)}},
        KeyEventCase{"CtrlBackspaceIsBackspace", {Down(kBack, 0x7F, kLeftCtrl)}, {Code(8)}},
        KeyEventCase{"Left", {Down(kLeft)}, {Key::LeftArrow()}},
        KeyEventCase{"LeftWithShift", {Down(kLeft, 0, 0x0010)}, {Key::LeftArrow()}},
        // Windows gives Esc its character; wine gives it none.
        KeyEventCase{"EscWithItsCharacter", {Down(kEscape, 0x1B)}, {Code(27)}},
        KeyEventCase{"EscWithoutACharacter", {Down(kEscape)}, {Code(27)}},
        KeyEventCase{"Letters",
                     {Down('A', u'a'), Up('A', u'a'), Down('B', u'B', 0x0010)},
                     {Code('a'), Code('B')}},
        KeyEventCase{"CtrlC", {Down('C', 3, kLeftCtrl)}, {Code(3)}},
        KeyEventCase{"CtrlZWithTheRightCtrl", {Down('Z', 26, kRightCtrl)}, {Code(26)}},
        KeyEventCase{"CtrlMIsEnterAsOnATerminal", {Down('M', u'\r', kLeftCtrl)}, {Code(13)}},
        KeyEventCase{"Tab", {Down(kTab, u'\t')}, {Code(9)}},
        KeyEventCase{"AccentedLetter", {Down(0, u'é')}, {Code(130)}},
        KeyEventCase{"BoxGlyph", {Down(0, u'░')}, {Code(176)}},
        KeyEventCase{"PictureGlyphOfAnEditingCodeIsNone", {Down(0, u'◘')}, {Key::NoCode()}},
        KeyEventCase{"CharacterWithoutAGlyph", {Down(0, u'€')}, {Key::NoCode()}},
        KeyEventCase{"C1Control", {Down(0, 0x85)}, {Key::NoCode()}},
        KeyEventCase{
            "AltGrTypesItsCharacter", {Down('Q', u'@', kRightAlt | kLeftCtrl)}, {Code('@')}},
        KeyEventCase{"AltWithALetterIsNone", {Down('X', u'x', kLeftAlt)}, {Key::NoCode()}},
        KeyEventCase{"SurrogatePairJoined", {Down(0, 0xD83D), Down(0, 0xDE00)}, {Key::NoCode()}},
        KeyEventCase{"LoneHighSurrogateThenALetter",
                     {Down(0, 0xD83D), Down('A', u'a')},
                     {Key::NoCode(), Code('a')}},
        KeyEventCase{"LoneLowSurrogate", {Down(0, 0xDE00)}, {Key::NoCode()}},
        KeyEventCase{"ArrowsButLeftAndFunctionKeys",
                     {Down(kUp), Down(kRight), Down(kDelete), Down(kF1)},
                     {Key::NoCode(), Key::NoCode(), Key::NoCode(), Key::NoCode()}},
        KeyEventCase{"ModifiersAloneTypeNothing",
                     {Down(kShift, 0, 0x0010), Down(kControl, 0, kLeftCtrl),
                      Down(kMenu, 0, kLeftAlt), Down(kCapital), Down(kLeftShift)},
                     {}},
        // Alt+1,3,0 with NumLock on: the keypad's digits.
        KeyEventCase{
            "AltNumberOnTheKeypadTypesOnlyItsCharacter",
            {Down(kMenu, 0, kLeftAlt), Down(kNumpad1, 0, kLeftAlt | kNumLockOn),
             Up(kNumpad1, 0, kLeftAlt | kNumLockOn), Down(kNumpad3, 0, kLeftAlt | kNumLockOn),
             Up(kNumpad3, 0, kLeftAlt | kNumLockOn), Down(kNumpad0, 0, kLeftAlt | kNumLockOn),
             Up(kNumpad0, 0, kLeftAlt | kNumLockOn), Up(kMenu, u'é', kNumLockOn)},
            {Code(130)}},
        // Alt+1,4,8 with NumLock off: the same keys come as End, Left and Up,
        // which must neither move nor erase.
        KeyEventCase{"AltNumberWithNumLockOffTypesOnlyItsCharacter",
                     {Down(kMenu, 0, kLeftAlt), Down(kEnd, 0, kLeftAlt), Up(kEnd, 0, kLeftAlt),
                      Down(kLeft, 0, kLeftAlt), Up(kLeft, 0, kLeftAlt), Down(kUp, 0, kLeftAlt),
                      Up(kUp, 0, kLeftAlt), Up(kMenu, u'ö')},
                     {Code(148)}},
        // The grey arrows beside the keypad are no digits.
        KeyEventCase{"AltWithTheGreyLeftIsLeft",
                     {Down(kLeft, 0, kLeftAlt | kEnhancedKey)},
                     {Key::LeftArrow()}},
        KeyEventCase{"RepeatCount",
                     {Repeated(Down('A', u'a'), 3), Repeated(Down(kBack, u'\b'), 2)},
                     {Code('a'), Code('a'), Code('a'), Code(8), Code(8)}},
        KeyEventCase{"PastedLines",
                     {Down(0, u'h'), Down(0, u'i'), Down(kReturn, u'\r'), Down(0, u'3'),
                      Down(kReturn, u'\r')},
                     {Code('h'), Code('i'), Code(13), Code('3'), Code(13)}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl::test
