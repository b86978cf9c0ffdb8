#include "platform/terminal/glyph_encoding.hpp"

#include <algorithm>
#include <cstddef>

#include "platform/core/cp437.hpp"

namespace zl {
namespace {

// Indexed by character code. ASCII stands for itself; the rest as a reader
// would guess it from the glyph's shape or letter, as curses draws its line
// characters on a terminal without them.
constexpr std::string_view kStandIns =
    " oo****.#o#oodd*"  // 00-0F  blank ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    "><|!PS-|^v><L-^v"  // 10-1F  ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~^"  // 7F ⌂
    "Cueaaaac"                         // 80-87  Çüéâäàåç
    "eeeiiiAA"                         // 88-8F  êëèïîìÄÅ
    "EaAooouu"                         // 90-97  ÉæÆôöòûù
    "yOUcLYPf"                         // 98-9F  ÿÖÜ¢£¥₧ƒ
    "aiounNao"                         // A0-A7  áíóúñÑªº
    "?--?\?!<>"                        // A8-AF  ¿⌐¬½¼¡«» (no trigraph)
    ".:#|++++"                         // B0-B7  ░▒▓│┤╡╢╖
    "++|+++++"                         // B8-BF  ╕╣║╗╝╜╛┐
    "++++-+++"                         // C0-C7  └┴┬├─┼╞╟
    "+++++=++"                         // C8-CF  ╚╔╩╦╠═╬╧
    "++++++++"                         // D0-D7  ╨╤╥╙╘╒╓╫
    "+++#####"                         // D8-DF  ╪┘┌█▄▌▐▀
    "aBGpSsut"                         // E0-E7  αßΓπΣσµτ
    "FOOd8fen"                         // E8-EF  ΦΘΩδ∞φε∩
    "=+><||/~"                         // F0-F7  ≡±≥≤⌠⌡÷≈
    "o..vn2# ";                        // F8-FF  °∙·√ⁿ²■ and the no-break space
static_assert(kStandIns.size() == 256);

constexpr bool IsPrintableByte(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

}  // namespace

char GlyphStandIn(std::uint8_t code) {
  return kStandIns[code];
}

GlyphEncoding::GlyphEncoding(Utf8Tag) {
  for (std::size_t code = 0; code < bytes_.size(); ++code) {
    const std::string_view glyph = GlyphUtf8(static_cast<std::uint8_t>(code));
    std::copy(glyph.begin(), glyph.end(), bytes_[code].begin());
    sizes_[code] = static_cast<std::uint8_t>(glyph.size());
  }
}

// Made once: every renderer starts with a copy.
GlyphEncoding::GlyphEncoding() : GlyphEncoding(Utf8()) {}

const GlyphEncoding& GlyphEncoding::Utf8() {
  static const GlyphEncoding utf8{Utf8Tag{}};
  return utf8;
}

GlyphEncoding::GlyphEncoding(const OneByteOf& oneByteOf) {
  for (std::size_t index = 0; index < bytes_.size(); ++index) {
    const auto code = static_cast<std::uint8_t>(index);
    const std::optional<char> converted = oneByteOf(GlyphUtf8(code));
    const bool usable = converted && IsPrintableByte(static_cast<unsigned char>(*converted));
    bytes_[index][0] = usable ? *converted : GlyphStandIn(code);
    sizes_[index] = 1;
  }
}

}  // namespace zl
