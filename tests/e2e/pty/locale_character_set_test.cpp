// The locale's character set on the terminal: the glyphs go out in it, the
// keys are read in it, and a terminal of 8-bit controls never gets one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "e2e/pty/program_on_pty.hpp"
#include "support/run.hpp"

namespace zl::test {
namespace {

constexpr const char* kLatin1 = "en_US.ISO-8859-1";
constexpr const char* kKoi8r = "ru_RU.KOI8-R";
constexpr const char* kCp1252 = "en_US.CP1252";

// Locales of 8-bit sets are seldom installed: the suite compiles its own
// with localedef, into a directory the program finds through LOCPATH.
class CharacterSetTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zl-locales-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    for (const auto& [source, set, name] :
         {std::tuple{"en_US", "ISO-8859-1", kLatin1}, std::tuple{"ru_RU", "KOI8-R", kKoi8r},
          std::tuple{"en_US", "CP1252", kCp1252}}) {
      // -c: a locale with warnings is still written, and still fine here.
      const support::Finished localedef =
          support::Run({"localedef", "-c", "-i", source, "-f", set, (directory_ / name).string()});
      ASSERT_TRUE(std::filesystem::exists(directory_ / name / "LC_CTYPE"))
          << "localedef (libc-bin, with the locales package's sources) could not make " << name
          << ": " << localedef.errors;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  static Launch InLocale(const std::string& locale) {
    return Launch{.arguments = {"--ticks", "0"},
                  .environment = {{"LC_ALL", locale}, {"LOCPATH", directory_.string()}}};
  }

  static inline std::filesystem::path directory_;
};

TEST_F(CharacterSetTest, AKeyIsReadAndEchoedInTheLocalesSet) {
  struct Echo {
    std::string locale;
    std::string typed;
    std::string shown;
  };
  for (const Echo& echo : {
           Echo{"C.UTF-8", "\x03", "\u2665"},
           Echo{"C.UTF-8", "\u255b", "\u255b"},  // ╛, whose UTF-8 holds 0x9B
           Echo{"C", "\x03", "*"}, Echo{"C", "\x01", "o"},
           Echo{"C", "\xc3\xa9", "  "},  // é in UTF-8: two bytes that are no ASCII
           Echo{"POSIX", "\x03", "*"}, Echo{kLatin1, "\xe9", "\xe9"},  // é
           Echo{kLatin1, "\x14", "\xb6"},                              // ¶
           Echo{kLatin1, "\x9b", " "},  // the 8-bit CSI: a key without a code
           Echo{kLatin1, "\x03", "*"}, Echo{kKoi8r, "\xa0", "\xa0"},  // ═
           Echo{kKoi8r, "\x90", "."},  // ░, read as itself, shown without 0x90
           Echo{kKoi8r, "\xc1", " "},  // а, which has no glyph
       }) {
    SCOPED_TRACE(echo.locale + " typed " + testing::PrintToString(echo.typed));
    support::PtyProgram pty(25, 80);
    StartProgram(pty, InLocale(echo.locale));
    ASSERT_TRUE(ReadBannerFrame(pty));
    EXPECT_EQ(EchoOf(pty, echo.typed), echo.shown);
  }
}

// Where 0x80 to 0x9F are controls (the C1 set of ECMA-48: DCS, CSI, OSC
// ...), no glyph may be sent as one of them, whatever is typed.
TEST_F(CharacterSetTest, NoByteFrom0x80To0x9FReachesAnEightBitTerminal) {
  const std::string everyByte = EveryByteButLineEdits();
  // Every glyph typed as UTF-8 too, for the sets that may know it.
  std::string everyGlyph;
  for (const char32_t glyph :
       std::u32string(U"☺♥◘○◙♪►↕‼¶§▬↑∟▲⌂ÇéÿÖ¢₧ƒ¿⌐½░▒▓│╡╛┐└─┼╬█▄▀αßΓπΣµΩ∞≡±≥⌠÷≈°∙√ⁿ²■")) {
    if (glyph < 0x800) {
      everyGlyph += static_cast<char>(0xC0 | (glyph >> 6));
    } else {
      everyGlyph += static_cast<char>(0xE0 | (glyph >> 12));
      everyGlyph += static_cast<char>(0x80 | ((glyph >> 6) & 0x3F));
    }
    everyGlyph += static_cast<char>(0x80 | (glyph & 0x3F));
  }
  for (const std::string locale : {"C", kLatin1, kKoi8r}) {
    SCOPED_TRACE(locale);
    support::PtyProgram pty(25, 80);
    StartProgram(pty, InLocale(locale));
    ASSERT_TRUE(pty.ReadUntilContains(kBannerPrompt));
    const auto exit = TypeAtTheTitleScreensAndQuit(
        pty, {everyByte.substr(0, 200), everyByte.substr(200), everyGlyph});
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(exit->ExitedWith(0));
    const std::string& output = pty.output();
    for (std::size_t i = 0; i < output.size(); ++i) {
      const auto byte = static_cast<unsigned char>(output[i]);
      ASSERT_FALSE(byte >= 0x80 && byte <= 0x9F) << "byte " << int{byte} << " at " << i;
      // ASCII has nothing above 0x7F at all.
      ASSERT_FALSE(locale == "C" && byte >= 0x80) << "byte " << int{byte} << " at " << i;
    }
  }
}

// Messages too: a bad argument's bytes from 0x80 to 0x9F come quoted, also
// where the set prints them (KOI8-R's ⌠, CP1252's ›).
TEST_F(CharacterSetTest, AUsageErrorQuotesEveryByteFrom0x80To0x9F) {
  for (const std::string locale : {"C", kLatin1, kKoi8r, kCp1252}) {
    SCOPED_TRACE(locale);
    Launch launch = InLocale(locale);
    launch.arguments = {
        "--\x9b"
        "31m\x80\x9f"};
    support::PtyProgram pty(25, 80);
    StartProgram(pty, launch);
    const auto exit = pty.WaitForExit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(exit->ExitedWith(2));
    EXPECT_NE(pty.output().find("'--\\23331m\\200\\237'"), std::string::npos) << pty.output();
  }
}

}  // namespace
}  // namespace zl::test
