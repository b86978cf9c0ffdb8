#pragma once

// The lines every benchmark program hands to bench/run for its summary table,
// and the number formats they share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl::bench {

// One row of the summary table: a line "@row" and five tab-separated fields.
// Everything else a benchmark prints is detail for its log.
void SummaryRow(std::string_view metric, std::string_view program, std::string_view baseline,
                std::string_view goal, std::string_view met);
std::string_view YesNo(bool met);

// 1234567 as "1,234,567".
std::string Grouped(std::uint64_t value);
// `value` with `decimals` digits after the point.
std::string Fixed(double value, int decimals);
// Nanoseconds shown as microseconds, "12.3 µs".
std::string Micros(double nanoseconds);

// The value at fraction `q` (0.5 for the median) of `values`, by nearest rank.
double Percentile(std::vector<double> values, double q);

}  // namespace zl::bench
