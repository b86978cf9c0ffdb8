#include "platform/posix/character_set.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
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
// one iconv does not know. Each glyph is the set's own character, else a
// plain stand-in.
struct ExpectedGlyph {
  std::uint8_t code;
  std::string_view bytes;
};

struct OtherSet {
  const char* name;
  const char* set;
  std::vector<ExpectedGlyph> glyphs;
};

void PrintTo(const OtherSet& set, std::ostream* out) {
  *out << set.set;
}

class OtherSetTest : public testing::TestWithParam<OtherSet> {
 protected:
  const GlyphEncoding glyphs_ = GlyphEncodingFor(GetParam().set);
};

TEST_P(OtherSetTest, EachGlyphIsOnePrintableByte) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view bytes = glyphs_.Bytes(static_cast<std::uint8_t>(code));
    ASSERT_EQ(bytes.size(), 1U) << "code " << code;
    const auto byte = static_cast<unsigned char>(bytes[0]);
    EXPECT_TRUE((byte >= 0x20 && byte < 0x7F) || byte >= 0xA0)
        << "code " << code << " is byte " << int{byte};
  }
}

TEST_P(OtherSetTest, TheSetsOwnCharacterElseAPlainStandIn) {
  ASSERT_FALSE(GetParam().glyphs.empty());
  for (const ExpectedGlyph& glyph : GetParam().glyphs) {
    EXPECT_EQ(glyphs_.Bytes(glyph.code), glyph.bytes) << "code " << int{glyph.code};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, OtherSetTest,
    testing::Values(OtherSet{"Ascii",
                             "ANSI_X3.4-1968",
                             {
                                 {0x82, "e"},  // é
                                 {0x9A, "U"},  // Ü
                                 {0xB3, "|"},  // │
                                 {0xC4, "-"},  // ─
                                 {0xCE, "+"},  // ╬
                                 {0xDB, "#"},  // █
                                 {0xFD, "2"},  // ²
                                 {0xFF, " "},  // no-break space
                                 {0x41, "A"},
                             }},
                    OtherSet{"Latin1",
                             "ISO-8859-1",
                             {
                                 {0x82, "\xE9"},  // é
                                 {0x14, "\xB6"},  // ¶
                                 {0xFF, "\xA0"},  // no-break space
                                 {0xBE, "+"},     // ╛, whose UTF-8 holds 0x9B
                                 {0x03, "*"},     // ♥
                             }},
                    OtherSet{"Latin9",
                             "ISO-8859-15",
                             {
                                 {0x82, "\xE9"},  // é
                                 {0xC4, "-"},     // ─
                             }},
                    OtherSet{"Cp1252",
                             "CP1252",
                             {
                                 {0x9F, "f"},  // ƒ would be 0x83
                             }},
                    OtherSet{"Koi8R",
                             "KOI8-R",
                             {
                                 {0xCD, "\xA0"},  // ═ is 0xA0 there
                                 {0xBE, "\xAC"},  // ╛
                                 {0xC4, "-"},     // ─ would be 0x80
                                 {0xB0, "."},     // ░ would be 0x90
                                 {0xFF, " "},     // the no-break space would be 0x9A
                             }},
                    OtherSet{"EucJp",
                             "EUC-JP",
                             {
                                 {0xC4, "-"},  // ─ would take two bytes
                             }},
                    OtherSet{"Gb18030",
                             "GB18030",
                             {
                                 {0xC4, "-"},  // ─ would take two bytes
                                 {0x41, "A"},
                             }},
                    OtherSet{"Big5",
                             "BIG5",
                             {
                                 {0xC4, "-"},  // ─ would take two bytes
                                 {0x41, "A"},
                             }},
                    OtherSet{"UnknownToIconv",
                             "NO-SUCH-SET",
                             {
                                 {0x82, "e"},  // é
                                 {0xC4, "-"},  // ─
                                 {0x41, "A"},
                             }}),
    [](const testing::TestParamInfo<OtherSet>& sets) { return std::string(sets.param.name); });

std::string Utf8Of(InputTranscoder& transcoder, std::string_view bytes) {
  std::vector<std::uint8_t> utf8;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  transcoder.Feed(std::span(data, bytes.size()), utf8);
  return std::string(utf8.begin(), utf8.end());
}

struct TypedBytes {
  const char* name;
  const char* set;
  std::string_view typed;
  std::string_view utf8;
};

void PrintTo(const TypedBytes& typed, std::ostream* out) {
  *out << typed.name;
}

class TypedBytesTest : public testing::TestWithParam<TypedBytes> {};

TEST_P(TypedBytesTest, CharactersOfTheSetBecomeUtf8AndTheRestBadBytes) {
  InputTranscoder transcoder(GetParam().set);
  EXPECT_EQ(Utf8Of(transcoder, GetParam().typed), GetParam().utf8);
  EXPECT_FALSE(transcoder.Pending());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, TypedBytesTest,
    testing::Values(
        // ASCII and escape sequences pass as they are; a C1 control stays
        // one, for the decoder to drop.
        TypedBytes{"AsciiAndSequencesInLatin1", "ISO-8859-1", "a\x1b[D\r\n", "a\x1b[D\r\n"},
        TypedBytes{"Latin1LettersAndAC1Control", "ISO-8859-1", "\xE9\xB6\x9B",
                   "\xC3\xA9\xC2\xB6\xC2\x9B"},
        TypedBytes{"Koi8RLines", "KOI8-R", "\x90\xA0", "\xE2\x96\x91\xE2\x95\x90"},  // ░ ═
        TypedBytes{"EightBitBytesInAscii", "ANSI_X3.4-1968", "\xC3\xA9x", "\xFF\xFFx"},
        TypedBytes{"ASetUnknownToIconv", "NO-SUCH-SET", "\xE9x", "\xFFx"},
        // A broken character of two bytes: the line end behind it stays.
        TypedBytes{"BrokenEucJpBeforeALineEnd", "EUC-JP", "\xA4\xA2\xA4\r", "\xE3\x81\x82\xFF\r"}),
    [](const testing::TestParamInfo<TypedBytes>& typed) { return std::string(typed.param.name); });

// A character of two bytes (EUC-JP's あ is A4 A2) cut between reads.
class SplitCharacterTest : public testing::Test {
 protected:
  InputTranscoder transcoder_{"EUC-JP"};
};

TEST_F(SplitCharacterTest, ItsFirstByteWaitsForTheRest) {
  EXPECT_EQ(Utf8Of(transcoder_, "a\xA4"), "a");
  EXPECT_TRUE(transcoder_.Pending());
  EXPECT_EQ(Utf8Of(transcoder_, "\xA2"), "\xE3\x81\x82");  // あ
  EXPECT_FALSE(transcoder_.Pending());
}

TEST_F(SplitCharacterTest, ItsFirstByteCutOffIsOneBadByte) {
  EXPECT_EQ(Utf8Of(transcoder_, "\xA4"), "");
  std::vector<std::uint8_t> utf8;
  transcoder_.FinishPending(utf8);
  EXPECT_EQ(std::string(utf8.begin(), utf8.end()), "\xFF");
  EXPECT_FALSE(transcoder_.Pending());
  EXPECT_EQ(Utf8Of(transcoder_, "x"), "x");
}

}  // namespace
}  // namespace zl::test
