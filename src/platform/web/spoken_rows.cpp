#include "platform/web/spoken_rows.hpp"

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

}  // namespace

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
