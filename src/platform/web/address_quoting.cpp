/*
 * Puts text between single quotes, copying readable characters and turning control characters and
 * stray bytes into %XX. One loop cuts the text into pieces, each a UTF-8 character or a single
 * byte that starts none, and escapes or copies the piece.
 */
#include "platform/web/address_quoting.hpp"

#include <cstddef>
#include <cstdint>

namespace zl {
namespace {

// The length of the UTF-8 character at the front of `text`, or 0 where the
// bytes form none.
std::size_t CharacterLength(std::string_view text) {
  // The text must not be empty, which the loop in QuotedAsInTheAddress ensures.
  const auto lead = static_cast<std::uint8_t>(text.front());
  std::size_t length = 0;
  // 80 to BF only continue a character, C0 and C1 could only begin overlong forms, and F5 upwards
  // lies past U+10FFFF: all keep length 0.
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  }
  if (length == 0 || text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<std::uint8_t>(text[i]) & 0xC0U) != 0x80U) {
      return 0;
    }
  }
  return length;
}

// The code point of a well-formed UTF-8 character.
char32_t CodePoint(std::string_view character) {
  const auto lead = static_cast<std::uint8_t>(character.front());
  if (character.size() == 1) {
    return lead;
  }
  // The shift leaves the lead byte's payload bits: C2 85 gives 0x02, then 0x85, a C1 control.
  char32_t point = lead & (0x7FU >> character.size());
  for (std::size_t i = 1; i < character.size(); ++i) {
    point = (point << 6U) | (static_cast<std::uint8_t>(character[i]) & 0x3FU);
  }
  return point;
}

bool IsEscaped(std::string_view character) {
  const char32_t point = CodePoint(character);
  for (const CodePointRange& range : kEscapedInQuotes) {
    if (point >= range.first && point <= range.last) {
      return true;
    }
  }
  return false;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (const char byte : bytes) {
    // Unsigned first, since a negative char would index outside kHex.
    const auto value = static_cast<std::uint8_t>(byte);
    out += '%';
    out += kHex[value >> 4U];
    out += kHex[value & 0x0FU];
  }
}

}  // namespace

std::string QuotedAsInTheAddress(std::string_view text) {
  std::string quoted = "'";
  while (!text.empty()) {
    const std::size_t length = CharacterLength(text);
    const std::string_view character = text.substr(0, length == 0 ? 1 : length);
    // The length is tested first because CodePoint relies on a complete character.
    if (length == 0 || IsEscaped(character)) {
      AppendEscaped(quoted, character);
    } else {
      quoted += character;
    }
    text.remove_prefix(character.size());
  }
  quoted += '\'';
  return quoted;
}

}  // namespace zl
