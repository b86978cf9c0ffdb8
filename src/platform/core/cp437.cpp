/*
 * Translates between character codes and Unicode in both directions, using tables worked out at
 * compile time, so nothing has to be set up before the first call. A single list of glyphs feeds
 * both directions: one derived table holds each glyph's UTF-8 bytes, indexed by code, and the
 * other holds the glyphs sorted for binary search. The key lookup goes through the reverse search
 * and then refuses the codes that the line editor would act on.
 */
#include "platform/core/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zl {
namespace {

// Every glyph lies in the Basic Multilingual Plane, so 16 bits hold it and
// its UTF-8 form never needs more than three bytes.
constexpr std::array<char16_t, 256> kGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20-27
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38-3F
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40-47
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48-4F
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50-57
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58-5F
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60-67
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68-6F
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70-77
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78-7F
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

struct Utf8Glyph {
  // Bytes past `size` stay zero and are not part of the glyph.
  std::array<char, 3> bytes{};
  std::uint8_t size = 0;
};

constexpr char Utf8Byte(unsigned value) {
  return static_cast<char>(value & 0xFFU);
}

// The ranges pick the shortest form. U+00E9 takes two bytes: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
// U+2502 takes three: E2 94 82.
constexpr Utf8Glyph EncodeUtf8(char16_t glyph) {
  const unsigned cp = glyph;
  Utf8Glyph out;
  if (cp < 0x80U) {
    out.bytes = {Utf8Byte(cp), 0, 0};
    out.size = 1;
  } else if (cp < 0x800U) {
    out.bytes = {Utf8Byte(0xC0U | (cp >> 6)), Utf8Byte(0x80U | (cp & 0x3FU)), 0};
    out.size = 2;
  } else {
    out.bytes = {Utf8Byte(0xE0U | (cp >> 12)), Utf8Byte(0x80U | ((cp >> 6) & 0x3FU)),
                 Utf8Byte(0x80U | (cp & 0x3FU))};
    out.size = 3;
  }
  return out;
}

constexpr std::array<Utf8Glyph, 256> kUtf8Glyphs = [] {
  std::array<Utf8Glyph, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = EncodeUtf8(kGlyphs[code]);
  }
  return table;
}();

struct Reverse {
  char16_t glyph;
  std::uint8_t code;
};

// Code 0 is left out: its blank is the same glyph as the space, and a typed
// or pasted blank has to come back as the space.
constexpr std::array<Reverse, 255> kByGlyph = [] {
  std::array<Reverse, 255> table{};
  // The counter is wider than a byte because it has to reach 256 to end the loop; code 1 goes to
  // slot 0.
  for (std::size_t code = 1; code < 256; ++code) {
    table[code - 1] = Reverse{kGlyphs[code], static_cast<std::uint8_t>(code)};
  }
  // The binary search in CodeForCodePoint relies on this order, and so does the neighbour check in
  // GlyphsAreDistinct.
  std::sort(table.begin(), table.end(),
            [](const Reverse& a, const Reverse& b) { return a.glyph < b.glyph; });
  return table;
}();

// Sorting puts equal glyphs side by side, so comparing neighbours finds any duplicate.
constexpr bool GlyphsAreDistinct() {
  for (std::size_t i = 1; i < kByGlyph.size(); ++i) {
    if (kByGlyph[i - 1].glyph == kByGlyph[i].glyph) {
      return false;
    }
  }
  return true;
}
static_assert(GlyphsAreDistinct(), "two codes share a glyph, so the reverse map is ambiguous");

}  // namespace

// Any code is a valid index into the 256 entries. The bytes have no terminating zero after a
// three-byte glyph, so callers must go by the view's length.
std::string_view GlyphUtf8(std::uint8_t code) {
  const Utf8Glyph& glyph = kUtf8Glyphs[code];
  return std::string_view(glyph.bytes.data(), glyph.size);
}

std::optional<std::uint8_t> CodeForCodePoint(char32_t codePoint) {
  // Has to come before the narrowing: U+10041 cut to 16 bits would be 0x0041 and wrongly come back
  // as the letter A.
  if (codePoint > 0xFFFFU) {
    return std::nullopt;
  }
  const auto glyph = static_cast<char16_t>(codePoint);
  const auto* found =
      std::lower_bound(kByGlyph.begin(), kByGlyph.end(), glyph,
                       [](const Reverse& entry, char16_t wanted) { return entry.glyph < wanted; });
  // The search gives the first glyph not below the wanted one, which may be a different one:
  // U+20AC lands on U+2190 and so has no code. Past U+266B, the highest glyph, it gives the end,
  // which must not be read.
  if (found == kByGlyph.end() || found->glyph != glyph) {
    return std::nullopt;
  }
  return found->code;
}

Key KeyForCodePoint(char32_t codePoint) {
  const std::optional<std::uint8_t> code = CodeForCodePoint(codePoint);
  // The empty result is tested first, since the other tests read the code. U+25D8, U+266A and
  // U+2190 have codes 8, 13 and 27 and are refused here, while U+263A passes as code 1.
  if (!code || *code == 0 || *code == kBackspaceCode || *code == kEnterCode ||
      *code == kEscapeCode) {
    return Key::NoCode();
  }
  return Key::Character(*code);
}

}  // namespace zl
