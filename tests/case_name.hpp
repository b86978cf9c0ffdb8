#pragma once

// Names for the cases of a parameterised test where the case is a typed
// text: the text spelled with letters and digits, so that a test's name says
// what it types.

#include <string>
#include <string_view>

namespace zl::test {

// "Typed_" and the text spelled: "1.0" gives Typed_1_Point_0.
inline std::string TypedCaseName(std::string_view text) {
  if (text.empty()) {
    return "Typed_Nothing";
  }
  std::string name = "Typed_";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
      continue;
    }
    switch (c) {
      case ' ':
        name += "_Blank_";
        break;
      case '\t':
        name += "_Tab_";
        break;
      case '\n':
        name += "_LineFeed_";
        break;
      case ',':
        name += "_Comma_";
        break;
      case '"':
        name += "_Quote_";
        break;
      case '.':
        name += "_Point_";
        break;
      case '+':
        name += "_Plus_";
        break;
      case '-':
        name += "_Minus_";
        break;
      case '&':
        name += "_Ampersand_";
        break;
      default:
        name += "_Byte" + std::to_string(byte) + "_";
        break;
    }
  }
  // gtest takes no double or trailing underscores.
  std::string tidy;
  for (const char c : name) {
    if (c != '_' || (!tidy.empty() && tidy.back() != '_')) {
      tidy += c;
    }
  }
  while (!tidy.empty() && tidy.back() == '_') {
    tidy.pop_back();
  }
  return tidy;
}

}  // namespace zl::test
