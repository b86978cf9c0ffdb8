/*
 * Packs keys into a byte string and reads them back in one pass with the same constants. The
 * reader rejects the entire record at the first pair it cannot finish.
 */
#include "platform/web/key_record.hpp"

#include <cstddef>
#include <cstdint>

namespace zl {
namespace {

constexpr char kNotACode = '\0';
constexpr char kNoCodeAfter = '\0';
constexpr char kLeftArrowAfter = '\1';

}  // namespace

void AppendToKeyRecord(std::string& record, Key key) {
  switch (key.kind) {
    case Key::Kind::kCharacter:
      // A code of 0 must not come here: it would read back as the start of a pair.
      record += static_cast<char>(key.code);
      break;
    case Key::Kind::kLeftArrow:
      record += kNotACode;
      record += kLeftArrowAfter;
      break;
    case Key::Kind::kNoCode:
      record += kNotACode;
      record += kNoCodeAfter;
      break;
  }
}

std::optional<std::vector<Key>> KeysOfRecord(std::string_view record) {
  std::vector<Key> keys;
  // Enough for any record, as each key takes at least one byte.
  keys.reserve(record.size());
  for (std::size_t at = 0; at < record.size(); ++at) {
    if (record[at] != kNotACode) {
      keys.push_back(Key::Character(static_cast<std::uint8_t>(record[at])));
      continue;
    }
    // Steps to the pair's second byte: 41 00 01 gives character 0x41, then Left.
    if (++at == record.size()) {
      return std::nullopt;
    }
    if (record[at] == kLeftArrowAfter) {
      keys.push_back(Key::LeftArrow());
    } else if (record[at] == kNoCodeAfter) {
      keys.push_back(Key::NoCode());
    } else {
      return std::nullopt;
    }
  }
  return keys;
}

}  // namespace zl
