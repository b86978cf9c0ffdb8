// The keys as the terminal descriptions on this machine say the common
// terminals send them, in application mode (what terminfo lists) and in
// normal mode (ESC [ in place of ESC O for the cursor keys).

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/key_decoder.hpp"
#include "support/subprocess.hpp"

namespace zl::test {
namespace {

// Turns a terminfo string value into the bytes it stands for.
std::string Unescape(const std::string& value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '^' && i + 1 < value.size()) {
      const char next = value[++i];
      bytes += next == '?' ? '\x7f' : static_cast<char>(next & 0x1f);
    } else if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      switch (next) {
        case 'E':
        case 'e':
          bytes += '\x1b';
          break;
        case 's':
          bytes += ' ';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 'n':
          bytes += '\n';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'b':
          bytes += '\b';
          break;
        default:
          if (next >= '0' && next <= '7' && i + 2 < value.size()) {
            bytes += static_cast<char>(std::stoi(value.substr(i, 3), nullptr, 8));
            i += 2;
          } else {
            bytes += next;  // \\ \, \^ \:
          }
      }
    } else {
      bytes += c;
    }
  }
  return bytes;
}

// The key capabilities of `terminal`: name and bytes, as infocmp lists them.
std::vector<std::pair<std::string, std::string>> KeyCapabilities(const std::string& terminal) {
  support::Subprocess infocmp({.argv = {"infocmp", "-1", terminal},
                               .input = support::Stream::File("/dev/null"),
                               .output = support::Stream::Pipe(),
                               .errors = support::Stream::Pipe()});
  const support::Deadline deadline = support::After(std::chrono::seconds(10));
  support::ReadToEnd({&infocmp.output(), &infocmp.errors()}, deadline);
  const std::optional<support::ExitStatus> exit = infocmp.Reap(deadline);
  EXPECT_TRUE(exit && exit->ExitedWith(0))
      << "infocmp -1 " << terminal << ": " << infocmp.errors().bytes;
  std::vector<std::pair<std::string, std::string>> keys;
  std::istringstream lines(infocmp.output().bytes);
  for (std::string text; std::getline(lines, text);) {
    const auto start = text.find_first_not_of('\t');
    const auto equals = text.find('=');
    if (start == std::string::npos || equals == std::string::npos || text[start] != 'k') {
      continue;
    }
    std::string value = text.substr(equals + 1);
    value.erase(value.find_last_of(','));
    keys.emplace_back(text.substr(start, equals - start), Unescape(value));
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
