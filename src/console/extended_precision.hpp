#pragma once

#include <limits>

// Numbers are handed between the input and the stores in 80-bit extended
// precision (a 64-bit significand). Other long double formats would give other
// answers for the same typed numbers, so refuse to build on them.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format (64-bit significand)");
