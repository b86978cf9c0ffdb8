// The rows a screen reader is told: what is new since the last line.

#include "platform/web/spoken_rows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zl {
namespace {

using Rows = std::vector<std::string>;

struct SpokenCase {
  const char* name;
  Rows before;
  Rows now;
  Rows spoken;
  friend void PrintTo(const SpokenCase& test, std::ostream* out) { *out << test.name; }
};

class SpokenRowsTest : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenRowsTest, AreTheNewRows) {
  EXPECT_EQ(SpokenRows(GetParam().before, GetParam().now), GetParam().spoken);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SpokenRowsTest,
    ::testing::Values(
        SpokenCase{"FirstScreen", {"", "", ""}, {"title", "", "?"}, {"title", "?"}},
        SpokenCase{
            "WrittenBelow", {"? 1", "", "", ""}, {"? 1", "answer", "?", ""}, {"answer", "?"}},
        SpokenCase{"ScrolledUpByTwo", {"a", "b", "? x", "c"}, {"? x", "c", "d", "?"}, {"d", "?"}},
        SpokenCase{"ClearedAndRedrawn", {"a", "b", "? x"}, {"menu", "", "?"}, {"menu", "?"}},
        SpokenCase{"RepeatedRowAfterScroll", {"?", "?", "? y"}, {"?", "? y", "?"}, {"?"}},
        SpokenCase{"NothingNew", {"a", "? x"}, {"a", "? x"}, {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl
