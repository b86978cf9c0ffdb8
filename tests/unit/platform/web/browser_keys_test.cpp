// Browser key events and pasted text as the keys a terminal would send.

#include "platform/web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zl {
namespace {

// One key event and what must come of it. The name also becomes the end of the test's name, so it
// must be unique in the table and hold only letters, digits or underscores.
struct KeyCase {
  const char* name;
  // Rows set only the fields that matter and leave the rest at their defaults. `code` names the
  // physical key, and the rows with Alt need it to tell a typed character from a shortcut.
  BrowserKey event;
  // An empty optional and Key::NoCode() are different results: F5 must give no key at all, while
  // F1 must give a key that has no code.
  std::optional<Key> key;  // none: the browser's, or nothing at all
  // GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
  friend void PrintTo(const KeyCase& test, std::ostream* out) { *out << test.name; }
};

class BrowserKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Optionals are compared whole, so a row that expects nothing fails if the event gives
// Key::NoCode(), and the other way round.
TEST_P(BrowserKeyTest, IsTheTerminalsKey) {
  EXPECT_EQ(KeyForBrowserKey(GetParam().event), GetParam().key);
}

// Takes an int so that numbers and character literals can both be written in the tables. Only the
// low eight bits are kept: 256 would turn into 0, so values must stay within 0 to 255.
constexpr Key Code(int code) {
  return Key::Character(static_cast<std::uint8_t>(code));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserKeyTest,
    ::testing::Values(
        KeyCase{"Enter", {.key = "Enter"}, Code(13)},
        KeyCase{"CtrlEnter", {.key = "Enter", .ctrl = true}, Code(13)},
        KeyCase{"Backspace", {.key = "Backspace"}, Code(8)},
        KeyCase{"LeftArrow", {.key = "ArrowLeft"}, Key::LeftArrow()},
        KeyCase{"CtrlLeftArrow", {.key = "ArrowLeft", .ctrl = true}, Key::LeftArrow()},
        KeyCase{"Escape", {.key = "Escape"}, Code(27)},
        KeyCase{"ShiftTabHasNoCode", {.key = "Tab", .shift = true}, Key::NoCode()},
        KeyCase{"ShiftTabAsWebKitGtkNamesIt",
                {.key = "Unidentified", .code = "Tab", .shift = true},
                Key::NoCode()},
        KeyCase{"CtrlIIsTab", {.key = "i", .ctrl = true}, Code(9)},
        KeyCase{"Letter", {.key = "a"}, Code('a')},
        KeyCase{"ShiftedLetter", {.key = "A", .shift = true}, Code('A')},
        KeyCase{"Space", {.key = " "}, Code(' ')},
        KeyCase{"Latin1Letter", {.key = "\u00e9"}, Code(130)},
        KeyCase{"NoBreakSpace", {.key = "\u00a0"}, Code(255)},
        KeyCase{"PictureGlyph", {.key = "\u263a"}, Code(1)},
        KeyCase{"EnterGlyphHasNoCode", {.key = "\u266a"}, Key::NoCode()},
        KeyCase{"NoGlyph", {.key = "\u20ac"}, Key::NoCode()},
        KeyCase{"AstralCharacter", {.key = "\U0001F600"}, Key::NoCode()},
        KeyCase{"CtrlC", {.key = "c", .ctrl = true}, Code(3)},
        KeyCase{"CtrlShiftedZ", {.key = "Z", .ctrl = true}, Code(26)},
        KeyCase{"CtrlH", {.key = "h", .ctrl = true}, Code(8)},
        KeyCase{"CtrlM", {.key = "m", .ctrl = true}, Code(13)},
        KeyCase{"CtrlBracket", {.key = "[", .ctrl = true}, Code(27)},
        KeyCase{"CtrlBackslash", {.key = "\\", .ctrl = true}, Code(28)},
        KeyCase{"CtrlQuestionMarkIsDel", {.key = "?", .ctrl = true}, Code(8)},
        KeyCase{"CtrlSpaceIsNul", {.key = " ", .ctrl = true}, Key::NoCode()},
        KeyCase{"CtrlCaretIs30", {.key = "^", .ctrl = true, .shift = true}, Code(30)},
        KeyCase{"CtrlSlashIs31", {.key = "/", .ctrl = true}, Code(31)},
        KeyCase{"CtrlUnderscoreIs31", {.key = "_", .ctrl = true}, Code(31)},
        KeyCase{"CtrlPunctuation", {.key = ",", .ctrl = true}, Key::NoCode()},
        KeyCase{"AltLetter", {.key = "x", .code = "KeyX", .alt = true}, Key::NoCode()},
        KeyCase{"AltShiftedLetter",
                {.key = "X", .code = "KeyX", .alt = true, .shift = true},
                Key::NoCode()},
        KeyCase{"AltShiftedDigit",
                {.key = "%", .code = "Digit5", .alt = true, .shift = true},
                Key::NoCode()},
        KeyCase{"AltEnter", {.key = "Enter", .alt = true}, Key::NoCode()},
        KeyCase{"CtrlAltLetter",
                {.key = "x", .code = "KeyX", .ctrl = true, .alt = true},
                Key::NoCode()},
        KeyCase{"CtrlAltNamedKey", {.key = "ArrowLeft", .ctrl = true, .alt = true}, Key::NoCode()},
        // Windows reports AltGr as Ctrl and Alt, with the character it made.
        KeyCase{"AltGraphAsCtrlAlt",
                {.key = "@", .code = "KeyQ", .ctrl = true, .alt = true},
                Code('@')},
        KeyCase{"AltGraphDigitAsCtrlAlt",
                {.key = "{", .code = "Digit7", .ctrl = true, .alt = true},
                Code('{')},
        KeyCase{"AltGraphReported",
                {.key = "\u00e6", .code = "KeyA", .ctrl = true, .alt = true, .altGraph = true},
                Code(145)},
        KeyCase{"AltGraphLetterReported",
                {.key = "a", .code = "KeyA", .alt = true, .altGraph = true},
                Code('a')},
        // A Mac's Option: German Option+L is @, Option+5 [, Option+7 |,
        // Option+N ~; US Option+- an en dash, which has no glyph.
        KeyCase{"OptionL", {.key = "@", .code = "KeyL", .alt = true}, Code('@')},
        KeyCase{"Option5", {.key = "[", .code = "Digit5", .alt = true}, Code('[')},
        KeyCase{"Option7", {.key = "|", .code = "Digit7", .alt = true}, Code('|')},
        KeyCase{"OptionN", {.key = "~", .code = "KeyN", .alt = true}, Code('~')},
        KeyCase{"OptionPunctuation",
                {.key = "\u00bf", .code = "Minus", .alt = true, .optionTypes = true},
                Code(168)},
        KeyCase{"OptionLetterOnAMac",
                {.key = "a", .code = "KeyQ", .alt = true, .optionTypes = true},
                Code('a')},
        KeyCase{"AltPunctuationElsewhere",
                {.key = "\u00bf", .code = "Minus", .alt = true},
                Key::NoCode()},
        KeyCase{"FunctionKeyOneIsNoCode", {.key = "F1"}, Key::NoCode()},
        KeyCase{"ShiftF1", {.key = "F1", .shift = true}, Key::NoCode()},
        KeyCase{"UpArrow", {.key = "ArrowUp"}, Key::NoCode()},
        KeyCase{"Delete", {.key = "Delete"}, Key::NoCode()},
        KeyCase{"ShiftAlone", {.key = "Shift", .shift = true}, std::nullopt},
        KeyCase{"ControlAlone", {.key = "Control", .ctrl = true}, std::nullopt},
        KeyCase{"DeadKey", {.key = "Dead"}, std::nullopt},
        KeyCase{"SoftKeyboard", {.key = "Unidentified"}, std::nullopt},
        KeyCase{"Composing", {.key = "Process"}, std::nullopt},
        KeyCase{"MetaShortcut", {.key = "v", .meta = true}, std::nullopt},
        KeyCase{"CtrlShiftPaste", {.key = "V", .ctrl = true, .shift = true}, std::nullopt},
        KeyCase{
            "CtrlShiftUnderscoreZooms", {.key = "_", .ctrl = true, .shift = true}, std::nullopt},
        // The browser's own keys, so that the keyboard alone reaches them.
        KeyCase{"Tab", {.key = "Tab"}, std::nullopt},
        KeyCase{"CtrlTab", {.key = "Tab", .ctrl = true}, std::nullopt},
        KeyCase{"ContextMenu", {.key = "ContextMenu"}, std::nullopt},
        KeyCase{"Reload", {.key = "F5"}, std::nullopt},
        KeyCase{"AddressBar", {.key = "F6"}, std::nullopt},
        KeyCase{"FullScreen", {.key = "F11"}, std::nullopt},
        KeyCase{"DevTools", {.key = "F12"}, std::nullopt},
        KeyCase{"CtrlR", {.key = "r", .ctrl = true}, std::nullopt},
        KeyCase{"CtrlShiftedR", {.key = "R", .ctrl = true}, std::nullopt},
        KeyCase{"CtrlL", {.key = "l", .ctrl = true}, std::nullopt},
        KeyCase{"CtrlF", {.key = "f", .ctrl = true}, std::nullopt},
        KeyCase{"CtrlP", {.key = "p", .ctrl = true}, std::nullopt},
        KeyCase{"CtrlVPastes", {.key = "v", .ctrl = true}, std::nullopt},
        KeyCase{"ZoomIn", {.key = "=", .ctrl = true}, std::nullopt},
        KeyCase{"ZoomInPlus", {.key = "+", .ctrl = true}, std::nullopt},
        KeyCase{"ZoomOut", {.key = "-", .ctrl = true}, std::nullopt},
        KeyCase{"ZoomReset", {.key = "0", .ctrl = true}, std::nullopt},
        KeyCase{"TabNumber", {.key = "1", .ctrl = true}, std::nullopt},
        KeyCase{"AltD", {.key = "d", .code = "KeyD", .alt = true}, std::nullopt},
        KeyCase{"AltF", {.key = "f", .code = "KeyF", .alt = true}, std::nullopt},
        KeyCase{"Back", {.key = "ArrowLeft", .alt = true}, std::nullopt},
        KeyCase{"Forward", {.key = "ArrowRight", .alt = true}, std::nullopt},
        KeyCase{"HomePage", {.key = "Home", .alt = true}, std::nullopt},
        KeyCase{"Empty", {.key = ""}, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A pasted text and the keys it must turn into, in order. There is no optional here: a character
// that cannot be typed still takes its place as Key::NoCode().
struct TextCase {
  const char* name;
  // May hold broken UTF-8 on purpose, so it is to be read as bytes and not as valid text.
  std::string text;
  std::vector<Key> keys;
  friend void PrintTo(const TextCase& test, std::ostream* out) { *out << test.name; }
};

// Kept apart from the key events because the same character can give different results: Enter
// pressed is code 13, but a line end in a text has no code.
class TextKeysTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextKeysTest, OneKeyACharacterThatNeitherEndsNorErases) {
  // Whole vectors are compared, so a missing or extra key fails as much as a wrong one.
  EXPECT_EQ(KeysForText(GetParam().text), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextKeysTest,
    ::testing::Values(TextCase{"Ascii", "Hi!", {Code('H'), Code('i'), Code('!')}},
                      TextCase{"LineEnds",
                               "a\nb\r\n",
                               {Code('a'), Key::NoCode(), Code('b'), Key::NoCode(), Key::NoCode()}},
                      TextCase{"EditingControls",
                               "\b\x1b\x7f\t",
                               {Key::NoCode(), Key::NoCode(), Key::NoCode(), Key::NoCode()}},
                      TextCase{"EditingGlyphs",
                               "\u25d8\u266a\u2190",
                               {Key::NoCode(), Key::NoCode(), Key::NoCode()}},
                      TextCase{"CodePage437",
                               "\u00e9\u2591\u263a\u2302",
                               {Code(130), Code(176), Code(1), Code(127)}},
                      TextCase{"C1Control", "\u0085", {Key::NoCode()}},
                      TextCase{"BrokenUtf8",
                               "a\xe9z\xe2\x82",
                               {Code('a'), Key::NoCode(), Code('z'), Key::NoCode(), Key::NoCode()}},
                      TextCase{"Empty", "", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl
