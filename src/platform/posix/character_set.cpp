/*
 * Names the locale's character set and builds the glyph encoding for a set: the default one for
 * UTF-8, otherwise one fed by a converter from UTF-8 that accepts a glyph only if it comes out as
 * a single byte.
 */
#include "platform/posix/character_set.hpp"

#include <langinfo.h>

#include <array>
#include <cctype>

#include "platform/posix/iconv_converter.hpp"

namespace zl {
namespace {

// The one byte that is `utf8` in the set `converter` converts to, if there
// is one.
std::optional<char> ConvertToOneByte(const IconvConverter& converter, std::string_view utf8) {
  // Each character on its own, from the initial shift state.
  converter.Reset();
  std::array<char, 8> out{};
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  // The second call writes out any closing shift sequence to the same buffer, so a character that
  // needs one counts as more than one byte and is refused.
  if (iconv(converter.get(), &in, &inLeft, &to, &outLeft) == kIconvFailed ||
      iconv(converter.get(), nullptr, nullptr, &to, &outLeft) == kIconvFailed) {
    return std::nullopt;
  }
  if (out.size() - outLeft != 1) {
    return std::nullopt;
  }
  return out[0];
}

}  // namespace

std::string LocaleCharacterSet() {
  const char* name = nl_langinfo(CODESET);
  return name != nullptr ? name : "";
}

bool IsUtf8(std::string_view name) {
  std::string letters;
  // Dashes, underscores and case do not count: "utf-8" and "UTF_8" both become "UTF8".
  for (const char c : name) {
    if (c != '-' && c != '_') {
      letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return letters == "UTF8";
}

GlyphEncoding GlyphEncodingFor(std::string_view name) {
  if (IsUtf8(name)) {
    return GlyphEncoding();
  }
  const IconvConverter converter(std::string(name), "UTF-8");
  return GlyphEncoding([&converter](std::string_view utf8) -> std::optional<char> {
    if (!converter.IsOpen()) {
      return std::nullopt;
    }
    return ConvertToOneByte(converter, utf8);
  });
}

}  // namespace zl
