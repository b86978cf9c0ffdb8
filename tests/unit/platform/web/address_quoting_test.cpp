// A value from the page's address, quoted as the address bar shows it.

#include "platform/web/address_quoting.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace zl {
namespace {

// The texts are std::string, not char pointers, so that a value can hold a zero byte.
struct QuotingCase {
  const char* name;
  std::string text;
  std::string quoted;
  friend void PrintTo(const QuotingCase& test, std::ostream* out) { *out << test.name; }
};

class AddressQuotingTest : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(AddressQuotingTest, ShowsTheValueAsTheAddressBarDoes) {
  EXPECT_EQ(QuotedAsInTheAddress(GetParam().text), GetParam().quoted);
}

// Bytes that cannot be shown become a percent sign and two upper-case hex digits each: U+009B is
// the bytes C2 9B, hence %C2%9B. Quotes and backslashes inside stay as they are. The Nul case
// passes its length, 5, because the literal alone would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Values, AddressQuotingTest,
    ::testing::Values(QuotingCase{"Plain", "+5", "'+5'"}, QuotingCase{"Empty", "", "''"},
                      QuotingCase{"QuotesAndBackslashes", "it's \\", "'it's \\'"},
                      QuotingCase{"ArabicDigits", "\u0661\u0662", "'\u0661\u0662'"},
                      QuotingCase{"Astral", "\U0001F600", "'\U0001F600'"},
                      QuotingCase{"Nul", std::string("5\0abc", 5), "'5%00abc'"},
                      QuotingCase{"Controls", "\t\x1b[2J\x7f", "'%09%1B[2J%7F'"},
                      QuotingCase{"C1Control", "\u009b", "'%C2%9B'"},
                      QuotingCase{"BrokenUtf8", "a\xff\xe2\x82z", "'a%FF%E2%82z'"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zl
