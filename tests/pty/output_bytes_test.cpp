// What the program sends to the terminal, byte by byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "pty/pty_session.hpp"

namespace zl::pty {
namespace {

using namespace std::chrono_literals;

// Checks that `bytes` hold only the program's own sequences (cursor
// position, erase display, colours, cursor shown or hidden), line ends and
// UTF-8 text without control characters. Returns what is wrong, or "".
std::string ForeignControls(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        return "ESC not followed by [ at " + std::to_string(i);
      }
      std::size_t end = i + 2;
      while (end < bytes.size() &&
             std::string_view("0123456789;?").find(bytes[end]) != std::string_view::npos) {
        ++end;
      }
      if (end >= bytes.size() ||
          std::string_view("HJmhl").find(bytes[end]) == std::string_view::npos) {
        return "unknown sequence at " + std::to_string(i);
      }
      i = end + 1;
    } else if (b == '\r' || b == '\n') {
      ++i;  // the last line end only
    } else if (b < 0x20 || b == 0x7f) {
      return "control byte " + std::to_string(b) + " at " + std::to_string(i);
    } else if (b < 0x80) {
      ++i;
    } else {
      const std::size_t length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 0;
      if (length == 0 || i + length > bytes.size()) {
        return "broken UTF-8 at " + std::to_string(i);
      }
      char32_t cp = b & (0x7f >> length);
      for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(bytes[i + k]);
        if ((c & 0xc0) != 0x80) {
          return "broken UTF-8 at " + std::to_string(i);
        }
        cp = (cp << 6) | (c & 0x3f);
      }
      if (cp >= 0x80 && cp <= 0x9f) {
        return "C1 control at " + std::to_string(i);
      }
      i += length;
    }
  }
  return "";
}

TEST(OutputBytes, NothingTypedReachesTheTerminalAsAControlCode) {
  PtySession session({.arguments = {"--ticks", "0"}});
  ASSERT_TRUE(session.ReadUntilContains(kBannerPrompt));
  // Every byte value but the ones that end or edit the line, in lines of
  // at most 255, at the banner's pause and the pauses after it.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    if (b != '\r' && b != 8 && b != 0x7f && b != 0x1b) {
      all += static_cast<char>(b);
    }
  }
  // The C1 controls as UTF-8, and a lone ESC at the end of a line.
  std::string c1;
  for (int cp = 0x80; cp <= 0x9f; ++cp) {
    c1 += static_cast<char>(0xc2);
    c1 += static_cast<char>(cp);
  }
  for (const std::string& line :
       {all.substr(0, 200), all.substr(200), c1, std::string("\x1b[2J\x1b]0;x\x07")}) {
    session.Write(line);
    session.Write("\r");
  }
  // Two pauses of the log-in sequence took the last two lines; the rest of
  // the session is typed ahead.
  session.Write(std::string(3, '\r') + "Bob\r3\r");
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  // Status 0 with the pty still open: choice 3 ended it, so every line
  // above went through the line editor and the screen.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_EQ(ForeignControls(session.output()), "");
}

TEST(OutputBytes, AnEchoedKeyIsItsGlyphAlone) {
  PtySession session({});
  ASSERT_TRUE(ReadBannerFrame(session));
  struct Echo {
    std::string typed;
    std::string shown;
  };
  for (const Echo& echo : {Echo{"a", "a"}, Echo{"\x03", "\u2665"}, Echo{"\xc3\xa9", "\u00e9"},
                           Echo{"\x01", "\u263a"}}) {
    EXPECT_EQ(EchoOf(session, echo.typed), echo.shown);
  }
}

TEST(OutputBytes, EscDelayDecidesBetweenEscAndAnArrowKey) {
  {
    // A long delay: ESC and the rest of the Left arrow arrive apart, and
    // still make the Left arrow, which erases one character.
    PtySession session({.environment = {{"ESCDELAY", "5000"}}});
    ASSERT_TRUE(session.ReadUntilContains(kBannerPrompt));
    session.Write("abc");
    ASSERT_TRUE(session.ReadUntilContains("c"));
    session.Write("\x1b");
    session.ReadUntil([](const std::string&) { return false; }, 100ms);
    const std::size_t mark = session.Mark();
    session.Write("[D");
    ASSERT_TRUE(session.ReadUntil([&](const std::string& all) { return all.size() > mark; }));
    session.ReadUntil([](const std::string&) { return false; }, 50ms);
    // Cursor moves and a blank where the 'c' was; no letter of the key.
    EXPECT_EQ(session.Since(mark).find('D'), std::string::npos) << session.Since(mark);
    EXPECT_NE(session.Since(mark).find(' '), std::string::npos) << session.Since(mark);
  }
  {
    // A short delay: the ESC alone is Esc (the line is erased) and what
    // follows is typed.
    PtySession session({.environment = {{"ESCDELAY", "20"}}});
    ASSERT_TRUE(session.ReadUntilContains(kBannerPrompt));
    session.Write("abc");
    ASSERT_TRUE(session.ReadUntilContains("c"));
    const std::size_t erased = session.Mark();
    session.Write("\x1b");
    ASSERT_TRUE(session.ReadUntil([&](const std::string& all) {
      return all.size() > erased && all.find("   ", erased) != std::string::npos;
    })) << session.Since(erased);
    const std::size_t mark = session.Mark();
    session.Write("[D");
    ASSERT_TRUE(session.ReadUntilContains("[D"));
    EXPECT_EQ(session.Since(mark), "[D");
  }
}

struct TooSmall {
  int rows;
  int columns;
};

class StartUpRefusal : public testing::TestWithParam<TooSmall> {};

TEST_P(StartUpRefusal, SaysWhyAndExitsWithOne) {
  PtySession session({.rows = GetParam().rows, .columns = GetParam().columns});
  const auto status = session.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_NE(session.output().find("needs at least 40x24"), std::string::npos) << session.output();
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << "the terminal was not touched";
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartUpRefusal,
                         testing::Values(TooSmall{25, 39}, TooSmall{23, 80}, TooSmall{10, 20}),
                         [](const testing::TestParamInfo<TooSmall>& testCase) {
                           return std::to_string(testCase.param.columns) + "x" +
                                  std::to_string(testCase.param.rows);
                         });

}  // namespace
}  // namespace zl::pty
