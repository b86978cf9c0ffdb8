#include "platform/web/spoken_rows.hpp"

#include <algorithm>
#include <cstddef>

namespace zl {
namespace {

// `before` moved up by `shift` rows, as far as it shows in `now`: every row
// it still holds is there unchanged, or was empty before.
bool FitsShifted(const std::vector<std::string>& before, const std::vector<std::string>& now,
                 std::size_t shift) {
  for (std::size_t row = 0; row + shift < before.size() && row < now.size(); ++row) {
    const std::string& old = before[row + shift];
    if (!old.empty() && old != now[row]) {
      return false;
    }
  }
  return true;
}

bool IsRuleCharacter(char c) {
  return c == '-' || c == '_' || c == '=';
}

// U+2500 to U+257F, the box-drawing lines, are E2 94 80 to E2 95 BF in UTF-8.
std::size_t BoxDrawingLength(std::string_view text) {
  return text.size() >= 3 && text[0] == '\xE2' && (text[1] == '\x94' || text[1] == '\x95') ? 3 : 0;
}

}  // namespace

std::string WithoutRules(std::string_view row) {
  std::string text;
  while (!row.empty()) {
    std::size_t drop = BoxDrawingLength(row);
    if (row.front() == '|') {
      drop = 1;
    } else if (IsRuleCharacter(row.front())) {
      const std::size_t run = std::min(row.find_first_not_of(row.front()), row.size());
      drop = run >= 2 ? run : 0;
    }
    if (drop > 0) {
      if (!text.empty() && text.back() != ' ') {
        text += ' ';
      }
      row.remove_prefix(drop);
      continue;
    }
    text += row.front();
    row.remove_prefix(1);
  }
  text.erase(text.find_last_not_of(' ') + 1);  // all of it, where only blanks are left
  return text;
}

std::vector<std::string> SpokenRows(const std::vector<std::string>& before,
                                    const std::vector<std::string>& now) {
  std::size_t shift = 0;
  while (shift < before.size() && !FitsShifted(before, now, shift)) {
    ++shift;
  }
  std::vector<std::string> spoken;
  for (std::size_t row = 0; row < now.size(); ++row) {
    const bool kept = row + shift < before.size() && before[row + shift] == now[row];
    if (!kept && !now[row].empty()) {
      spoken.push_back(now[row]);
    }
  }
  return spoken;
}

}  // namespace zl
