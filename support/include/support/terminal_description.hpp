#pragma once

// A terminal type as the machine's terminal descriptions have it, read in
// the one place that runs infocmp: for checking the program's table of
// terminal types, and the keys, against them.

#include <map>
#include <set>
#include <string>

namespace zl::support {

// What `infocmp -1` prints for one type: its boolean capabilities, and its
// string capabilities as written there, padding left out.
struct TerminalDescription {
  bool found = false;  // infocmp knew the type
  std::string errors;  // what infocmp said, when it did not
  std::set<std::string> flags;
  std::map<std::string, std::string> strings;

  bool Has(const std::string& name, const std::string& value) const {
    const auto capability = strings.find(name);
    return capability != strings.end() && capability->second == value;
  }
};

TerminalDescription ReadTerminalDescription(const std::string& term);

// The bytes a string capability's value stands for: \E, ^X, \r, octal and
// the other escapes of terminfo.
std::string TerminfoBytes(const std::string& value);

}  // namespace zl::support
