// The system's error texts as UTF-8.

#include "platform/windows/system_message.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/utf8.hpp"

namespace zl::test {
namespace {

// A localised text with letters beyond ASCII ("Accès refusé.") comes as
// UTF-8, not in the ANSI code page, and without the system's line end.
TEST(SystemMessage, IsUtf8InAnyLanguageWithoutItsLineEnd) {
  const std::string french =
      SystemMessage(ERROR_ACCESS_DENIED, MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH));
  EXPECT_TRUE(support::Utf8Characters(french).has_value()) << french;
  EXPECT_TRUE(french.starts_with("Acc\xc3\xa8s")) << french;
  EXPECT_FALSE(french.ends_with("\n")) << french;
}

TEST(SystemMessage, AFailureSaysWhatFailedAndTheLastErrorsText) {
  SetLastError(ERROR_ACCESS_DENIED);
  const std::string what = SystemError("writing to the console").what();
  EXPECT_EQ(what, "writing to the console: " + SystemMessage(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(what.ends_with("\n")) << what;
}

}  // namespace
}  // namespace zl::test
