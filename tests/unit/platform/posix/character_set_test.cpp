#include "platform/posix/character_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/cp437.hpp"
#include "platform/posix/input_transcoder.hpp"

namespace zl::test {
namespace {

TEST(GlyphEncoding, Utf8IsEveryGlyphExactly) {
  for (const GlyphEncoding& glyphs :
       {GlyphEncoding(), GlyphEncodingFor("UTF-8"), GlyphEncodingFor("utf8")}) {
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<std::uint8_t>(code);
      EXPECT_EQ(glyphs.Bytes(c), GlyphUtf8(c)) << "code " << code;
    }
  }
}

// In every other set a glyph is one byte that no terminal takes as a
// control: the C locale's ASCII, 8-bit sets whose 0x80 to 0x9F hold
// letters or lines (CP1252, KOI8-R), sets of several bytes a character, and
// one iconv does not know.
TEST(GlyphEncoding, ElsewhereEachGlyphIsOnePrintableByte) {
  for (const char* set : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "CP1252", "KOI8-R",
                          "EUC-JP", "GB18030", "BIG5", "NO-SUCH-SET"}) {
    const GlyphEncoding glyphs = GlyphEncodingFor(set);
    for (int code = 0; code < 256; ++code) {
      const std::string_view bytes = glyphs.Bytes(static_cast<std::uint8_t>(code));
      ASSERT_EQ(bytes.size(), 1U) << set << " code " << code;
      const auto byte = static_cast<unsigned char>(bytes[0]);
      EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
          << set << " code " << code << " is byte " << int{byte};
    }
  }
}

TEST(GlyphEncoding, TheSetsOwnCharacterElseAPlainStandIn) {
  struct Case {
    const char* set;
    std::uint8_t code;
    std::string_view bytes;
  };
  for (const Case& c : {
           Case{"ISO-8859-1", 0x82, "\xE9"},   // é
           Case{"ISO-8859-1", 0x14, "\xB6"},   // ¶
           Case{"ISO-8859-1", 0xFF, "\xA0"},   // no-break space
           Case{"ISO-8859-1", 0xBE, "+"},      // ╛, whose UTF-8 holds 0x9B
           Case{"ISO-8859-1", 0x03, "*"},      // ♥
           Case{"ANSI_X3.4-1968", 0x82, "e"},  // é
           Case{"ANSI_X3.4-1968", 0x9A, "U"},  // Ü
           Case{"ANSI_X3.4-1968", 0xB3, "|"},  // │
           Case{"ANSI_X3.4-1968", 0xC4, "-"},  // ─
           Case{"ANSI_X3.4-1968", 0xCE, "+"},  // ╬
           Case{"ANSI_X3.4-1968", 0xDB, "#"},  // █
           Case{"ANSI_X3.4-1968", 0xFD, "2"},  // ²
           Case{"ANSI_X3.4-1968", 0xFF, " "},  // no-break space
           Case{"ANSI_X3.4-1968", 0x41, "A"},  //
           Case{"KOI8-R", 0xCD, "\xA0"},       // ═ is 0xA0 there
           Case{"KOI8-R", 0xBE, "\xAC"},       // ╛
           Case{"KOI8-R", 0xC4, "-"},          // ─ would be 0x80
           Case{"KOI8-R", 0xB0, "."},          // ░ would be 0x90
           Case{"KOI8-R", 0xFF, " "},          // the no-break space would be 0x9A
           Case{"CP1252", 0x9F, "f"},          // ƒ would be 0x83
           Case{"EUC-JP", 0xC4, "-"},          // ─ would take two bytes
       }) {
    EXPECT_EQ(GlyphEncodingFor(c.set).Bytes(c.code), c.bytes) << c.set << " code " << int{c.code};
  }
}

std::string Utf8Of(InputTranscoder& transcoder, std::string_view bytes) {
  std::vector<std::uint8_t> utf8;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  transcoder.Feed(std::span(data, bytes.size()), utf8);
  return std::string(utf8.begin(), utf8.end());
}

TEST(InputTranscoder, CharactersOfTheSetBecomeUtf8AndTheRestBadBytes) {
  struct Case {
    const char* set;
    std::string_view typed;
    std::string_view utf8;
  };
  for (const Case& c : {
           // ASCII and escape sequences pass as they are; a C1 control stays
           // one, for the decoder to drop.
           Case{"ISO-8859-1", "a\x1b[D\r\n", "a\x1b[D\r\n"},
           Case{"ISO-8859-1", "\xE9\xB6\x9B", "\xC3\xA9\xC2\xB6\xC2\x9B"},
           Case{"KOI8-R", "\x90\xA0", "\xE2\x96\x91\xE2\x95\x90"},  // ░ ═
           Case{"ANSI_X3.4-1968", "\xC3\xA9x", "\xFF\xFFx"},
           Case{"NO-SUCH-SET", "\xE9x", "\xFFx"},
           // A broken character of two bytes: the line end behind it stays.
           Case{"EUC-JP", "\xA4\xA2\xA4\r", "\xE3\x81\x82\xFF\r"},
       }) {
    InputTranscoder transcoder(c.set);
    EXPECT_EQ(Utf8Of(transcoder, c.typed), c.utf8) << c.set;
    EXPECT_FALSE(transcoder.Pending()) << c.set;
  }
}

TEST(InputTranscoder, ACharacterSplitAcrossReadsWaitsForItsRest) {
  InputTranscoder transcoder("EUC-JP");
  EXPECT_EQ(Utf8Of(transcoder, "a\xA4"), "a");
  EXPECT_TRUE(transcoder.Pending());
  EXPECT_EQ(Utf8Of(transcoder, "\xA2"), "\xE3\x81\x82");  // あ
  EXPECT_FALSE(transcoder.Pending());
}

TEST(InputTranscoder, ACharacterCutOffIsOneBadByte) {
  InputTranscoder transcoder("EUC-JP");
  EXPECT_EQ(Utf8Of(transcoder, "\xA4"), "");
  std::vector<std::uint8_t> utf8;
  transcoder.FinishPending(utf8);
  EXPECT_EQ(std::string(utf8.begin(), utf8.end()), "\xFF");
  EXPECT_FALSE(transcoder.Pending());
  EXPECT_EQ(Utf8Of(transcoder, "x"), "x");
}

}  // namespace
}  // namespace zl::test
