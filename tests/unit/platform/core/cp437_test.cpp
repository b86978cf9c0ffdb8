#include "platform/core/cp437.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "support/utf8.hpp"

namespace zl::test {
namespace {

// The glyph list the tables were written from, kept beside this test.
constexpr const char* kGlyphList = ZL_CP437_GLYPH_LIST;

// The code point of a glyph, read back from its UTF-8 bytes by the decoder
// below.
char32_t GlyphCodePoint(std::uint8_t code);

struct Row {
  std::uint8_t code;
  char32_t codePoint;
  std::string_view utf8;
};

// Spot checks across the ranges that are easy to get wrong: the picture
// forms of the control codes, code 127, the accented letters, the box
// drawing, the Greek and mathematical block, and the two blanks.
constexpr Row kRows[] = {
    {0x00, U' ', " "},
    {0x01, U'☺', "\xE2\x98\xBA"},
    {0x08, U'◘', "\xE2\x97\x98"},
    {0x0A, U'◙', "\xE2\x97\x99"},
    {0x0D, U'♪', "\xE2\x99\xAA"},
    {0x14, U'¶', "\xC2\xB6"},
    {0x1B, U'←', "\xE2\x86\x90"},
    {0x1F, U'▼', "\xE2\x96\xBC"},
    {0x20, U' ', " "},
    {0x41, U'A', "A"},
    {0x7E, U'~', "~"},
    {0x7F, U'⌂', "\xE2\x8C\x82"},
    {0x80, U'Ç', "\xC3\x87"},
    {0x82, U'é', "\xC3\xA9"},
    {0x98, U'ÿ', "\xC3\xBF"},
    {0x9E, U'₧', "\xE2\x82\xA7"},
    {0xB0, U'░', "\xE2\x96\x91"},
    {0xC5, U'┼', "\xE2\x94\xBC"},
    {0xDB, U'█', "\xE2\x96\x88"},
    {0xE1, U'ß', "\xC3\x9F"},
    {0xE6, U'µ', "\xC2\xB5"},
    {0xEA, U'Ω', "\xCE\xA9"},
    {0xF9, U'∙', "\xE2\x88\x99"},
    {0xFA, U'·', "\xC2\xB7"},
    {0xFE, U'■', "\xE2\x96\xA0"},
    {0xFF, U'\u00A0', "\xC2\xA0"},
};

TEST(Cp437, KnownRows) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << int{row.code});
    EXPECT_EQ(GlyphCodePoint(row.code), row.codePoint);
    EXPECT_EQ(GlyphUtf8(row.code), row.utf8);
  }
}

// Decoded apart from the program's own tables, so that the UTF-8 is checked
// against the code points rather than against itself.
std::optional<char32_t> DecodeOne(std::string_view text) {
  const std::optional<support::Utf8Character> character = support::DecodeUtf8(text);
  if (!character || character->length != text.size()) {
    return std::nullopt;
  }
  return character->codePoint;
}

char32_t GlyphCodePoint(std::uint8_t code) {
  return DecodeOne(GlyphUtf8(code)).value();
}

TEST(Cp437, Utf8IsTheShortestEncodingOfOneCodePoint) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_NE(DecodeOne(GlyphUtf8(c)), std::nullopt) << "code 0x" << std::hex << code;
  }
}

TEST(Cp437, NoGlyphIsAControlCharacter) {
  // A terminal would act on a control character instead of showing it.
  for (int code = 0; code < 256; ++code) {
    const char32_t cp = GlyphCodePoint(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(cp >= 0x20 && cp != 0x7F && (cp < 0x80 || cp > 0x9F))
        << "code 0x" << std::hex << code;
  }
}

TEST(Cp437, EveryGlyphMapsBackToItsCode) {
  for (int code = 1; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    EXPECT_EQ(CodeForCodePoint(GlyphCodePoint(c)), std::optional<std::uint8_t>(c))
        << "code 0x" << std::hex << code;
  }
}

TEST(Cp437, BlankMapsBackToTheSpaceNotToCodeZero) {
  EXPECT_EQ(CodeForCodePoint(U' '), std::optional<std::uint8_t>(0x20));
  EXPECT_EQ(CodeForCodePoint(U'\u00A0'), std::optional<std::uint8_t>(0xFF));
}

TEST(Cp437, CodePointsWithoutGlyph) {
  constexpr char32_t kNone[] = {
      0x0000,   0x000D,     0x001B, 0x007F, 0x0080, 0x009B,
      0x00A4,   0x03B2,     0x20AC, 0xFFFD, 0xFFFF, 0x1F600,
      0x1263A,  // ☺ plus 0x10000: must not be cut down to 16 bits
      0x110000, 0xFFFFFFFF,
  };
  for (const char32_t cp : kNone) {
    EXPECT_EQ(CodeForCodePoint(cp), std::nullopt) << "U+" << std::hex << std::uint32_t{cp};
  }
}

TEST(Cp437, MatchesGlyphList) {
  std::ifstream in(kGlyphList);
  ASSERT_TRUE(in) << "cannot read " << kGlyphList;
  int rows = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    std::string code;
    std::string codePoint;
    ASSERT_TRUE(std::getline(fields, code, '\t') && std::getline(fields, codePoint, '\t')) << line;
    std::string glyph;
    std::getline(fields, glyph);
    const auto c = static_cast<std::uint8_t>(std::stoul(code, nullptr, 16));
    SCOPED_TRACE(line);
    EXPECT_EQ(GlyphCodePoint(c), static_cast<char32_t>(std::stoul(codePoint, nullptr, 16)));
    // The list shows its blanks as plain spaces whatever their code point.
    if (glyph != " ") {
      EXPECT_EQ(GlyphUtf8(c), glyph);
    }
    ++rows;
  }
  EXPECT_EQ(rows, 256);
}

}  // namespace
}  // namespace zl::test
