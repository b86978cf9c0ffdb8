/*
 * Decodes UTF-8 strictly. The lead byte gives the length, DecodeUtf8 turns the first character of
 * a text into a code point, and Utf8Characters repeats that to count them. One malformed or
 * cut-off character makes the whole count nullopt.
 */
#include "support/utf8.hpp"

namespace zl::support {

std::size_t Utf8Length(std::uint8_t lead) {
  if (lead < 0x80) {
    return 1;
  }
  // 0x80 to 0xBF only continue a character, so they cannot lead one.
  if (lead < 0xC0) {
    return 0;
  }
  if (lead < 0xE0) {
    return 2;
  }
  if (lead < 0xF0) {
    return 3;
  }
  return lead < 0xF8 ? 4 : 0;
}

std::optional<Utf8Character> DecodeUtf8(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<std::uint8_t>(text[0]);
  const std::size_t length = Utf8Length(lead);
  if (length == 0 || length > text.size()) {
    return std::nullopt;
  }
  // The mask drops the length marker: for length 3, 0x7F >> 3 is 0x0F, the lead's four payload
  // bits.
  char32_t codePoint = length == 1 ? lead : lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0U) != 0x80U) {
      return std::nullopt;
    }
    codePoint = (codePoint << 6) | (byte & 0x3FU);
  }
  // Indexed by length: the bytes C0 80 give 0, below 0x80, and are refused as overlong.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kShortest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Utf8Character{codePoint, length};
}

std::optional<std::size_t> Utf8Characters(std::string_view text) {
  std::size_t count = 0;
  while (!text.empty()) {
    const std::optional<Utf8Character> character = DecodeUtf8(text);
    if (!character) {
      return std::nullopt;
    }
    text.remove_prefix(character->length);
    ++count;
  }
  return count;
}

}  // namespace zl::support
