/*
 * Checks how TakeStringItem splits a typed line into items. Line puts the text into an
 * InputBuffer, and the test takes three items from it in a row. The calls share that buffer, each
 * going on where the last stopped.
 */
#include "console/string_item.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "case_name.hpp"

namespace zl::test {
namespace {

// The text must be shorter than buffer.text, as the closing zero goes right after it.
InputBuffer Line(std::string_view typed) {
  InputBuffer buffer;
  std::memcpy(buffer.text.data(), typed.data(), typed.size());
  buffer.length = typed.size();
  buffer.text[buffer.length] = 0;
  return buffer;
}

struct ItemCase {
  std::string_view typed;
  std::string_view first;
  std::string_view second;
};

class StringItem : public testing::TestWithParam<ItemCase> {};

TEST_P(StringItem, TakesItemsLeftToRight) {
  InputBuffer buffer = Line(GetParam().typed);
  EXPECT_EQ(TakeStringItem(buffer), GetParam().first);
  EXPECT_EQ(TakeStringItem(buffer), GetParam().second);
  EXPECT_EQ(TakeStringItem(buffer), "");  // nothing left
}

// Blanks go before an item but stay at the end of an unquoted one; quotes protect a comma. An
// empty item and a used-up line both give "".
INSTANTIATE_TEST_SUITE_P(
    Lines, StringItem,
    testing::Values(ItemCase{"", "", ""}, ItemCase{"   ", "", ""}, ItemCase{"Bob", "Bob", ""},
                    ItemCase{"Bob, Jr", "Bob", "Jr"},
                    ItemCase{"  lead and trail  ", "lead and trail  ", ""},
                    ItemCase{"\t\n end", "end", ""}, ItemCase{"end ", "end ", ""},
                    ItemCase{"\"end\"", "end", ""}, ItemCase{"\"a, b\" , c", "a, b", "c"},
                    ItemCase{"\"open quote", "open quote", ""}, ItemCase{"\"x\"y", "x", "y"},
                    ItemCase{"a,,", "a", ""}, ItemCase{"end,more", "end", "more"},
                    ItemCase{",x", "", "x"}),
    [](const testing::TestParamInfo<ItemCase>& testCase) {
      // gtest needs unique names: "a,," becomes Typed_a_Comma_Comma.
      return TypedCaseName(testCase.param.typed);
    });

}  // namespace
}  // namespace zl::test
