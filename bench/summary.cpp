/*
 * Turns benchmark figures into text and prints them to standard output as tagged, tab-separated
 * rows.
 */
#include "summary.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zl::bench {

void SummaryRow(std::string_view metric, std::string_view program, std::string_view baseline,
                std::string_view goal, std::string_view met) {
  // The views need not end in a null, hence the explicit lengths. A field must hold no tab or
  // newline, since these separate fields and rows.
  std::printf("@row\t%.*s\t%.*s\t%.*s\t%.*s\t%.*s\n", static_cast<int>(metric.size()),
              metric.data(), static_cast<int>(program.size()), program.data(),
              static_cast<int>(baseline.size()), baseline.data(), static_cast<int>(goal.size()),
              goal.data(), static_cast<int>(met.size()), met.data());
  std::fflush(stdout);
}

std::string_view YesNo(bool met) {
  return met ? "yes" : "**no**";
}

std::string Grouped(std::uint64_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits is left: for 1234567 at i = 1 (six left) and i
    // = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[i];
  }
  return grouped;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Micros(double nanoseconds) {
  const double micros = nanoseconds / 1000.0;
  // 9500 ns gives "9.50 µs", 250000 ns "250 µs". A negative difference gets two decimals.
  return Fixed(micros, micros < 10 ? 2 : micros < 100 ? 1 : 0) + " µs";
}

double Percentile(std::vector<double> values, double q) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  // Nearest rank: the smallest value with at least q of all at or below it.
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  // For 200 values and q = 0.5 the rank is 100, index 99. The clamp keeps q = 0 from giving rank
  // 0.
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

}  // namespace zl::bench
