// The keys as the terminal descriptions on this machine say the common
// terminals send them, in application mode (what terminfo lists) and in
// normal mode (ESC [ in place of ESC O for the cursor keys).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/key_decoder.hpp"
#include "support/terminal_description.hpp"

namespace zl::test {
namespace {

// The key capabilities of `terminal`: name and bytes, as infocmp lists them.
std::vector<std::pair<std::string, std::string>> KeyCapabilities(const std::string& terminal) {
  const support::TerminalDescription description = support::ReadTerminalDescription(terminal);
  EXPECT_TRUE(description.found) << "infocmp -1 " << terminal << ": " << description.errors;
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& [name, value] : description.strings) {
    if (name.starts_with('k')) {
      keys.emplace_back(name, support::TerminfoBytes(value));
    }
  }
  return keys;
}

std::vector<Key> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, keys);
  EXPECT_FALSE(decoder.Pending());
  return keys;
}

// What the line editor must get for each capability.
Key Expected(const std::string& capability, const std::string& bytes) {
  if (capability == "kbs") {
    return Key::Character(8);
  }
  if (capability == "kent") {
    return Key::Character(13);
  }
  if (capability == "kcub1") {
    return Key::LeftArrow();
  }
  // xterm's modified Left arrows are still the Left arrow.
  if (bytes.size() > 2 && bytes[1] == '[' && bytes[2] != '[' && bytes.back() == 'D') {
    return Key::LeftArrow();
  }
  return Key::NoCode();
}

class TerminfoKeys : public testing::TestWithParam<const char*> {};

TEST_P(TerminfoKeys, EveryKeyIsOneKeyAndTheEditingKeysAreKnown) {
  const auto capabilities = KeyCapabilities(GetParam());
  int checked = 0;
  for (const auto& [name, bytes] : capabilities) {
    if (bytes.empty() || (bytes[0] != '\x1b' && name != "kbs") || name == "kmous") {
      continue;  // not a key (km), or only the start of a mouse report
    }
    SCOPED_TRACE(name);
    std::vector<std::string> forms{bytes};
    if (bytes.size() == 3 && bytes[1] == 'O' &&
        std::string("ABCDHF").find(bytes[2]) != std::string::npos) {
      forms.push_back(std::string("\x1b[") + bytes[2]);  // the normal-mode form
    }
    for (const std::string& form : forms) {
      const std::vector<Key> keys = Decode(form);
      ASSERT_EQ(keys.size(), 1u) << "one key, nothing of its bytes typed";
      EXPECT_EQ(keys[0], Expected(name, form));
      ++checked;
    }
  }
  EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminfoKeys,
                         testing::Values("xterm", "xterm-256color", "rxvt", "rxvt-unicode", "linux",
                                         "screen", "screen-256color", "tmux", "tmux-256color",
                                         "vt100", "vt220"),
                         [](const auto& test) {
                           std::string name = test.param;
                           for (char& c : name) {
                             c = c == '-' ? '_' : c;
                           }
                           return name;
                         });

}  // namespace
}  // namespace zl::test
