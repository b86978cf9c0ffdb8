// The terminal's erase character (stty erase) as the program takes it.

#include <gtest/gtest.h>

#include <string>

#include "e2e/pty/program_on_pty.hpp"

namespace zl::test {
namespace {

TEST(EraseCharacter, AControlCharacterErasesAndAPrintableOneTypesItself) {
  struct Case {
    cc_t erase;
    std::string typed;
    std::string shown;  // the echo of the last key
  };
  for (const Case& c : {
           // Ctrl-W as erase: Backspace, the b blanked and the cursor back on it.
           Case{0x17, "ab\x17", "\b \b"},
           // The old default #: a character like any other.
           Case{'#', "ab#", "#"},
           // DEL still erases, whatever the erase character.
           Case{'#', "ab\x7f", "\b \b"},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    support::PtyProgram pty(25, 80);
    StartProgram(pty, {.erase = c.erase});
    ASSERT_TRUE(ReadBannerFrame(pty));
    const std::string start = c.typed.substr(0, c.typed.size() - 1);
    ASSERT_EQ(EchoOf(pty, start), start);
    EXPECT_EQ(EchoOf(pty, c.typed.substr(start.size())), c.shown);
  }
}

}  // namespace
}  // namespace zl::test
