#include "platform/character_set.hpp"

#include <langinfo.h>

#include <algorithm>
#include <cctype>

#include "platform/cp437.hpp"
#include "platform/iconv_converter.hpp"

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

// The one byte that is `utf8` in the set `converter` converts to, if there
// is one and it is printable.
bool ConvertToOneByte(const IconvConverter& converter, std::string_view utf8, char& byte) {
  // Each character on its own, from the initial shift state.
  converter.Reset();
  std::array<char, 8> out{};
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  if (iconv(converter.get(), &in, &inLeft, &to, &outLeft) == kIconvFailed ||
      iconv(converter.get(), nullptr, nullptr, &to, &outLeft) == kIconvFailed) {
    return false;
  }
  if (out.size() - outLeft != 1 || !IsPrintableByte(static_cast<unsigned char>(out[0]))) {
    return false;
  }
  byte = out[0];
  return true;
}

}  // namespace

std::string LocaleCharacterSet() {
  const char* name = nl_langinfo(CODESET);
  return name != nullptr ? name : "";
}

bool IsUtf8(std::string_view name) {
  std::string letters;
  for (const char c : name) {
    if (c != '-' && c != '_') {
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return letters == "UTF8";
}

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

GlyphEncoding::GlyphEncoding(std::string_view characterSet) {
  if (IsUtf8(characterSet)) {
    *this = Utf8();
    return;
  }
  const IconvConverter converter(std::string(characterSet), "UTF-8");
  for (std::size_t index = 0; index < bytes_.size(); ++index) {
    const auto code = static_cast<std::uint8_t>(index);
    char converted = 0;
    const bool inSet =
        converter.IsOpen() && ConvertToOneByte(converter, GlyphUtf8(code), converted);
    bytes_[index][0] = inSet ? converted : GlyphStandIn(code);
    sizes_[index] = 1;
  }
}

}  // namespace zl
