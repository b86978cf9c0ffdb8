/*
 * An empty test that passes as soon as console_keys.hpp compiles, included first.
 */
#include "platform/windows/console_keys.hpp"

#include <gtest/gtest.h>

namespace zl::test {
namespace {

TEST(ConsoleKeysPlaceholder, Builds) {}

}  // namespace
}  // namespace zl::test
