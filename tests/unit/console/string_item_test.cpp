/*
 * Builds an input buffer from a typed line and takes string items from it until none are left.
 * Each call to TakeStringItem continues where the previous one stopped, so the order of the three
 * calls matters: the first two must match the case, and the third must come back empty.
 */
#include "console/string_item.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "unit/console/typed_line.hpp"

namespace zl::test {
namespace {

struct ItemCase {
  std::string_view typed;
  std::string_view first;
  std::string_view second;
};

class StringItem : public testing::TestWithParam<ItemCase> {};

TEST_P(StringItem, TakesItemsLeftToRight) {
  InputBuffer buffer = TypedLine(GetParam().typed);
  EXPECT_EQ(TakeStringItem(buffer), GetParam().first);
  EXPECT_EQ(TakeStringItem(buffer), GetParam().second);
  EXPECT_EQ(TakeStringItem(buffer), "");  // nothing left
}

// Blanks before an item are dropped, but those behind an unquoted one stay. A closing quote ends
// its item even without a comma, so "x"y gives x, then y.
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
      return TypedCaseName(testCase.param.typed);
    });

}  // namespace
}  // namespace zl::test
