#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/input_buffer.hpp"
#include "console/random.hpp"
#include "console/row_text.hpp"
#include "console/text_screen.hpp"
#include "platform/memory/memory_device.hpp"
#include "session/session.hpp"

namespace zl::test {

// A session on the in-memory platform: type a script, run steps, look at
// the screen and the variables.
class SessionTest : public testing::Test {
 protected:
  void Type(std::string_view typed) { device.Type(typed); }
  std::string Row(int row) const { return RowText(screen, row); }
  const std::vector<std::string>& Screens() const { return device.screensAtLineStart(); }

  TextScreen screen;
  InputBuffer input;
  MemoryDevice device;
  RandomGenerator random;
  Session session{screen, input, device, random};
};

}  // namespace zl::test
