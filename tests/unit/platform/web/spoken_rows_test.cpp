// The rows a screen reader is told: what is new since the last line.

#include "platform/web/spoken_rows.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zl {
namespace {

using Rows = std::vector<std::string>;

// The rows shown before, the rows shown now, and those of now that should be read out, in screen
// order.
struct SpokenCase {
  const char* name;
  Rows before;
  Rows now;
  Rows spoken;
  // GoogleTest finds this through the argument's type, so a failure prints the case's name and not
  // the struct's bytes.
  friend void PrintTo(const SpokenCase& test, std::ostream* out) { *out << test.name; }
};

class SpokenRowsTest : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenRowsTest, AreTheNewRows) {
  EXPECT_EQ(SpokenRows(GetParam().before, GetParam().now), GetParam().spoken);
}

// In ScrolledUpByTwo the last two old rows, ? x and c, equal the first two of now, so d and ? are
// left to speak. RepeatedRowAfterScroll lines up after moving one row, and its last ? is spoken
// although equal rows stood there before. With no overlap, as in ClearedAndRedrawn, each filled
// row is spoken and the blank one is left out.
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

struct RuleCase {
  const char* name;
  std::string row;
  std::string spoken;
  friend void PrintTo(const RuleCase& test, std::ostream* out) { *out << test.name; }
};

class WithoutRulesTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(WithoutRulesTest, LeavesTheWords) {
  EXPECT_EQ(WithoutRules(GetParam().row), GetParam().spoken);
}

// Framed loses both bars and the blank at its end but keeps 5 blanks before the bar and one after
// it, 6 in all. A run as short as == goes, while a single hyphen or underscore stays.
INSTANTIATE_TEST_SUITE_P(
    Rows, WithoutRulesTest,
    ::testing::Values(RuleCase{"Underscores", "     ________________", ""},
                      RuleCase{"Dashes", "     ----------------", ""},
                      RuleCase{"Framed", "     | Zorbi's Lab! |", "      Zorbi's Lab!"},
                      RuleCase{"FramedTight", "  |T.Rex|", "  T.Rex"},
                      RuleCase{"BoxDrawing", "\u2554\u2550\u2550\u2557 ok \u2551", " ok"},
                      RuleCase{"DoubleRule", "a == b", "a  b"},
                      RuleCase{"SingleHyphenAndMinus", "run-time -1 a_b", "run-time -1 a_b"},
                      RuleCase{"Words", "? 3", "? 3"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl
