// Browser key events and pasted text as the keys a terminal would send.

#include "platform/web/browser_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zl {
namespace {

struct KeyCase {
  const char* name;
  BrowserKey event;
  std::optional<Key> key;  // none: the browser's, or nothing at all
  friend void PrintTo(const KeyCase& test, std::ostream* out) { *out << test.name; }
};

class BrowserKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BrowserKeyTest, IsTheTerminalsKey) {
  EXPECT_EQ(KeyForBrowserKey(GetParam().event), GetParam().key);
}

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
        KeyCase{"AltLeftArrow", {.key = "ArrowLeft", .alt = true}, Key::LeftArrow()},
        KeyCase{"Escape", {.key = "Escape"}, Code(27)}, KeyCase{"Tab", {.key = "Tab"}, Code(9)},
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
        KeyCase{"CtrlDigit", {.key = "1", .ctrl = true}, Key::NoCode()},
        KeyCase{"AltLetter", {.key = "x", .alt = true}, Key::NoCode()},
        KeyCase{"AltEnter", {.key = "Enter", .alt = true}, Key::NoCode()},
        KeyCase{"AltGraphCharacter", {.key = "@", .ctrl = true, .alt = true}, Code('@')},
        KeyCase{"FunctionKey", {.key = "F1"}, Key::NoCode()},
        KeyCase{"UpArrow", {.key = "ArrowUp"}, Key::NoCode()},
        KeyCase{"Delete", {.key = "Delete"}, Key::NoCode()},
        KeyCase{"ShiftAlone", {.key = "Shift", .shift = true}, std::nullopt},
        KeyCase{"ControlAlone", {.key = "Control", .ctrl = true}, std::nullopt},
        KeyCase{"DeadKey", {.key = "Dead"}, std::nullopt},
        KeyCase{"SoftKeyboard", {.key = "Unidentified"}, std::nullopt},
        KeyCase{"Composing", {.key = "Process"}, std::nullopt},
        KeyCase{"MetaShortcut", {.key = "v", .meta = true}, std::nullopt},
        KeyCase{"CtrlShiftPaste", {.key = "V", .ctrl = true, .shift = true}, std::nullopt},
        KeyCase{"Empty", {.key = ""}, std::nullopt}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct TextCase {
  const char* name;
  std::string text;
  std::vector<Key> keys;
  friend void PrintTo(const TextCase& test, std::ostream* out) { *out << test.name; }
};

class TextKeysTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextKeysTest, OneKeyACharacterThatNeitherEndsNorErases) {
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
