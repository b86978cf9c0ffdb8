#include "options/quoted_text.hpp"

#include <array>
#include <cwchar>
#include <cwctype>

namespace zl {
namespace {

void AppendOctal(unsigned char byte, std::string& out) {
  out += '\\';
  out += static_cast<char>('0' + ((byte >> 6) & 7));
  out += static_cast<char>('0' + ((byte >> 3) & 7));
  out += static_cast<char>('0' + (byte & 7));
}

// The escapes that read better than their octal form.
char LetterEscape(unsigned char byte) {
  switch (byte) {
    case '\a':
      return 'a';
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    case '\v':
      return 'v';
    case '\\':
      return '\\';
    case '\'':
      return '\'';
    default:
      return 0;
  }
}

}  // namespace

std::string QuotedText(std::string_view text) {
  std::string out = "'";
  std::mbstate_t state{};
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (const char letter = LetterEscape(byte); letter != 0) {
      out += '\\';
      out += letter;
      ++i;
      continue;
    }
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data() + i, text.size() - i, &state);
    // A character of one byte from 0x80 to 0x9F, printable as it may be in
    // the set (KOI8-R's lines, CP1252's letters), is a C1 control to a
    // terminal of 8-bit controls: escaped too.
    const bool eightBitControl = length == 1 && byte >= 0x80 && byte <= 0x9f;
    if (length == 0 || length > text.size() - i || eightBitControl ||
        std::iswprint(static_cast<wint_t>(character)) == 0) {
      // An unprintable character or a byte that starts none: each of its
      // bytes as an escape, and the decoder starts afresh at the next.
      AppendOctal(byte, out);
      state = std::mbstate_t{};
      ++i;
      continue;
    }
    out.append(text.substr(i, length));
    i += length;
  }
  out += '\'';
  return out;
}

}  // namespace zl
