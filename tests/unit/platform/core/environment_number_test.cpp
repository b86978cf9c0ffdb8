#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "platform/core/environment.hpp"

namespace zl::test {
namespace {

struct Case {
  const char* value;  // null: unset
  std::optional<int> number;
};

// As ESCDELAY, LINES and COLUMNS are read: the whole text a number, or none.
TEST(EnvironmentNumber, IsTheWholeTextAsANumberOrNothing) {
  const Case cases[] = {
      {"50", 50},           {"0", 0},
      {"-5", -5},           {nullptr, std::nullopt},
      {"", std::nullopt},   {"x", std::nullopt},
      {"5x", std::nullopt}, {" 5", std::nullopt},
      {"+5", std::nullopt}, {"99999999999", std::nullopt},
  };
  constexpr const char* kName = "ZL_ENVIRONMENT_NUMBER_TEST";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(unset)");
    if (c.value != nullptr) {
      ASSERT_EQ(::setenv(kName, c.value, 1), 0);
    } else {
      ASSERT_EQ(::unsetenv(kName), 0);
    }
    EXPECT_EQ(EnvironmentNumber(kName), c.number);
  }
  ::unsetenv(kName);
}

}  // namespace
}  // namespace zl::test
