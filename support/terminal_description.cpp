/*
 * Runs infocmp for a terminal type, sorts its listing into flags and string capabilities, and
 * turns a capability's escaped text into the bytes it stands for. ReadTerminalDescription stores
 * string values still escaped, so they need a pass through TerminfoBytes before they can be
 * compared with real output.
 */
#include "support/terminal_description.hpp"

#include <sstream>

#include "support/run.hpp"

namespace zl::support {

TerminalDescription ReadTerminalDescription(const std::string& term) {
  const Finished infocmp = Run({"infocmp", "-1", term});
  TerminalDescription description;
  // The output is parsed whatever the status, so found, not an empty set, tells whether the type
  // is known.
  description.found = infocmp.status == 0;
  description.errors = infocmp.errors;
  std::istringstream lines(infocmp.output);
  for (std::string text; std::getline(lines, text);) {
    // One capability a line, indented, ended by a comma.
    if (text.empty() || text[0] != '\t') {
      continue;
    }
    // Only the last comma ends the entry; earlier ones belong to the value. In "\tam," it stands
    // at index 3, so two characters from index 1 give "am".
    text = text.substr(1, text.find_last_of(',') - 1);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
      // Numeric capabilities such as cols#80 are dropped.
      if (text.find('#') == std::string::npos) {
        description.flags.insert(text);
      }
      continue;
    }
    std::string value = text.substr(equals + 1);
    if (const std::size_t padding = value.find("$<"); padding != std::string::npos) {
      // Cuts the delay mark: in \E[m$<2> it runs from index 4 to 7, so four characters go.
      value.erase(padding, value.find('>', padding) - padding + 1);
    }
    description.strings[text.substr(0, equals)] = value;
  }
  return description;
}

std::string TerminfoBytes(const std::string& value) {
  std::string bytes;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '^' && i + 1 < value.size()) {
      const char next = value[++i];
      // Control keys keep the low five bits: ^[ is 0x5B & 0x1F = 0x1B. DEL needs its own case,
      // since masking '?' gives 0x1F.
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
            // Three octal digits, so \033 gives 27; i moves past two of them here and the loop
            // passes the last.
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

}  // namespace zl::support
