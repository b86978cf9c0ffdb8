#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zl {

// The bytes that show each character code's code-page-437 glyph on a
// terminal in one character set. Made once at start; the renderer and the
// plain text display look every glyph up here.
class GlyphEncoding {
 public:
  // The one byte that is a glyph (given in UTF-8) in some character set, if
  // the set has it.
  using OneByteOf = std::function<std::optional<char>(std::string_view utf8)>;

  // UTF-8: every glyph exactly.
  GlyphEncoding();
  // Other than UTF-8, each glyph is the one byte `oneByteOf` gives for it,
  // else a plain ASCII stand-in (a box corner as "+", a letter without its
  // accent). Always one printable byte, never a C0 or C1 control (0x80 to
  // 0x9F), so that no glyph can act as a control there, and never more than
  // one, so that every glyph keeps to one column.
  explicit GlyphEncoding(const OneByteOf& oneByteOf);

  std::string_view Bytes(std::uint8_t code) const { return {bytes_[code].data(), sizes_[code]}; }

 private:
  struct Utf8Tag {};
  explicit GlyphEncoding(Utf8Tag);
  static const GlyphEncoding& Utf8();

  std::array<std::array<char, 3>, 256> bytes_{};
  std::array<std::uint8_t, 256> sizes_{};
};

// The ASCII byte that stands for a glyph where a character set lacks it.
char GlyphStandIn(std::uint8_t code);

}  // namespace zl
