// A session's keys as the bytes the page keeps and shares, and back.

#include "platform/web/key_record.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zl {
namespace {

TEST(KeyRecord, EveryKindOfKeyComesBackAsItWent) {
  const std::vector<Key> keys{
      Key::Character('a'), Key::Character(kEnterCode), Key::LeftArrow(),    Key::Character(255),
      Key::NoCode(),       Key::Character(1),          Key::Character(0x80)};
  std::string record;
  for (const Key key : keys) {
    AppendToKeyRecord(record, key);
  }
  // The length is spelled out because the record holds zero bytes. A code is its own byte; a zero
  // opens a pair, 0 1 for the Left arrow and 0 0 for a key without a code.
  EXPECT_EQ(record, std::string("a\r\0\1\xff\0\0\1\x80", 9));
  EXPECT_EQ(KeysOfRecord(record), keys);
  EXPECT_EQ(KeysOfRecord(""), std::vector<Key>{});
}

TEST(KeyRecord, ARecordWithAStrayZeroIsNone) {
  // A zero with nothing after it, or followed by 2 or 3, voids the whole record, including the
  // good keys around it.
  for (const std::string& record :
       {std::string("a\0", 2), std::string("\0\2", 2), std::string("ab\0\3c", 5)}) {
    EXPECT_EQ(KeysOfRecord(record), std::nullopt) << testing::PrintToString(record);
  }
}

}  // namespace
}  // namespace zl
