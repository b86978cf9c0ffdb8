// TakeNumberItem and StoreSingle on arbitrary lines.
//
// Input: the line itself (the first 255 bytes). The line is taken number by
// number, as long as the takes move on. For every take, a reader written
// here from the syntax (blanks; sign, digits with one point, exponent letter,
// sign and digits; or '&', radix letter and digits; blanks, one comma and
// blanks) says where the take must end, and the scan position must end there
// exactly. The value must then be:
//   - for an & form: the digits as an unsigned 16-bit value read as signed,
//     0 without digits or when it needs more than 16 bits;
//   - for a decimal number without digits, or with only zeros: 0, negative
//     when a minus came first;
//   - with a decimal exponent e (10^(e-1) <= |x| < 10^e) of 4933 or more:
//     2^127 with the sign; of -4933 or less: 0 with the sign;
//   - otherwise: the first 18 significant digits count, the rest as zeros,
//     so the value is their integer times a power of ten. When that power
//     lies within 10^-27 to 10^27 (exact in extended precision), the value is
//     exactly strtold of the consumed text with those digits made zeros (D
//     made E, an exponent letter without digits dropped), which for at most
//     18 significant digits is the consumed text itself. From e = -4900 up
//     it is within 1.03e-17 of strtold of the text as typed, relative (the
//     dropped digits, and two roundings).
// StoreSingle must throw run-time error 6 exactly when the magnitude is
// 2^128 - 2^103 or more, for the value and its neighbours, and otherwise
// store a nearest single with the value's sign.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/input_buffer.hpp"
#include "console/number_item.hpp"
#include "console/runtime_error.hpp"
#include "fuzz_check.hpp"
#include "support/hardware_extended.hpp"

namespace zl::fuzz {
namespace {

constexpr long double kOverflowBound = 0x1p128L - 0x1p103L;
constexpr ProgramPosition kPosition{1284};

struct Reading {
  std::size_t end = 0;  // the scan position after the take
  bool radixForm = false;
  long double radixValue = 0;
  // A decimal number.
  bool negative = false;
  std::string digits;              // the mantissa's digits, the point left out
  std::size_t integerDigits = 0;   // how many came before the point
  long exponent = 0;               // as typed, its magnitude capped at 9999
  std::string text;                // the consumed number as strtold reads it
  std::size_t mantissaLength = 0;  // of text: sign, digits and point
};

unsigned Worth(int c) {
  if (c >= '0' && c <= '9') {
    return static_cast<unsigned>(c - '0');
  }
  if (c >= 'A' && c <= 'Z') {
    return static_cast<unsigned>(c - 'A') + 10;
  }
  if (c >= 'a' && c <= 'z') {
    return static_cast<unsigned>(c - 'a') + 10;
  }
  return 99;
}

bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

Reading Read(const InputBuffer& line, std::size_t from) {
  const auto at = [&](std::size_t i) { return i < line.length ? int{line.text[i]} : -1; };
  const auto blank = [](int c) { return c == ' ' || c == '\t' || c == '\n'; };
  Reading reading;
  std::size_t i = from;
  while (blank(at(i))) {
    ++i;
  }
  if (at(i) == '&') {
    reading.radixForm = true;
    ++i;
    unsigned radix = 8;
    if (at(i) == 'H' || at(i) == 'h') {
      radix = 16;
      ++i;
    } else if (at(i) == 'B' || at(i) == 'b') {
      radix = 2;
      ++i;
    } else if (at(i) == 'O' || at(i) == 'o' || at(i) == 'Q' || at(i) == 'q') {
      ++i;
    }
    bool anyDigit = false;
    std::uint32_t value = 0;  // saturates at 0x10000: too wide
    for (; Worth(at(i)) < radix; ++i) {
      anyDigit = true;
      value = std::min<std::uint32_t>(value * radix + Worth(at(i)), 0x10000);
    }
    if (anyDigit && value <= 0xFFFF) {
      reading.radixValue = value >= 0x8000 ? static_cast<long double>(value) - 65536.0L
                                           : static_cast<long double>(value);
    }
  } else {
    const std::size_t begin = i;
    if (at(i) == '+' || at(i) == '-') {
      reading.negative = at(i) == '-';
      ++i;
    }
    bool point = false;
    for (;; ++i) {
      if (at(i) == '.' && !point) {
        point = true;
      } else if (IsDigit(at(i))) {
        reading.digits += static_cast<char>(at(i));
        if (!point) {
          ++reading.integerDigits;
        }
      } else {
        break;
      }
    }
    reading.text.assign(reinterpret_cast<const char*>(line.text.data() + begin), i - begin);
    reading.mantissaLength = reading.text.size();
    const int letter = at(i);
    if (!reading.digits.empty() &&
        (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd')) {
      ++i;
      std::string exponent = "E";
      bool negative = false;
      if (at(i) == '+' || at(i) == '-') {
        negative = at(i) == '-';
        exponent += static_cast<char>(at(i));
        ++i;
      }
      bool anyDigit = false;
      for (; IsDigit(at(i)); ++i) {
        anyDigit = true;
        exponent += static_cast<char>(at(i));
        reading.exponent = std::min(reading.exponent * 10 + (at(i) - '0'), 9999L);
      }
      if (negative) {
        reading.exponent = -reading.exponent;
      }
      if (anyDigit) {
        reading.text += exponent;
      }
    }
  }
  while (blank(at(i))) {
    ++i;
  }
  if (at(i) == ',') {
    ++i;
    while (blank(at(i))) {
      ++i;
    }
  }
  reading.end = i;
  return reading;
}

long double StrToLongDouble(const std::string& text) {
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  ZL_CHECK(end == text.c_str() + text.size());
  return value;
}

void CheckDecimal(const Reading& reading, long double value) {
  ZL_CHECK(std::isfinite(value));
  ZL_CHECK(std::signbit(value) == reading.negative);
  const std::size_t first = reading.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    ZL_CHECK(value == 0);
    return;
  }
  const long significant = static_cast<long>(reading.digits.size() - first);
  const long e =
      static_cast<long>(reading.integerDigits) - static_cast<long>(first) + reading.exponent;
  if (e >= 4933) {
    ZL_CHECK(std::fabs(value) == 0x1p127L);
    return;
  }
  if (e <= -4933) {
    ZL_CHECK(value == 0);
    return;
  }
  const long double reference = StrToLongDouble(reading.text);
  if (e >= -4900) {
    ZL_CHECK(std::fabs(value - reference) <= 1.03e-17L * std::fabs(reference));
  }

  // The digits past the 18th significant one count as zeros: the number is
  // then the integer of the first 18 times a power of ten. When that power
  // is exact, so is the value: the same as the C library's for the text with
  // those digits made zeros.
  const auto kept = static_cast<long>(first) + std::min(significant, 18L);
  const long integerDigits = static_cast<long>(reading.integerDigits);
  const long droppedBeforePoint = std::max(0L, integerDigits - kept);
  const long keptAfterPoint = std::max(0L, kept - integerDigits);
  const long power = reading.exponent + droppedBeforePoint - keptAfterPoint;
  if (power >= -27 && power <= 27) {
    std::string truncated = reading.text;
    long digit = 0;
    for (std::size_t i = 0; i < reading.mantissaLength; ++i) {
      if (IsDigit(truncated[i]) && digit++ >= kept) {
        truncated[i] = '0';
      }
    }
    ZL_CHECK(value == StrToLongDouble(truncated));
    if (significant <= 18) {
      ZL_CHECK(value == reference);
    }
  }
}

// Stores `value` as a single and checks the overflow bound and the rounding.
void CheckStore(long double value) {
  float stored = 12345.0F;
  bool overflowed = false;
  try {
    StoreSingle(stored, support::FromHardware(value), kPosition);
  } catch (const RuntimeError& error) {
    ZL_CHECK(error.number == kOverflowError && error.position == kPosition);
    overflowed = true;
  }
  ZL_CHECK(overflowed == (std::fabs(value) >= kOverflowBound));
  if (overflowed) {
    ZL_CHECK(stored == 12345.0F);
    return;
  }
  ZL_CHECK(std::isfinite(stored));
  ZL_CHECK(std::signbit(stored) == std::signbit(value));
  // Nearest: neither neighbour of the stored single is closer.
  const long double distance = std::fabs(value - stored);
  for (const float neighbour :
       {std::nextafter(stored, -INFINITY), std::nextafter(stored, INFINITY)}) {
    ZL_CHECK(distance <= std::fabs(value - neighbour));
  }
}

}  // namespace
}  // namespace zl::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The bound itself and the largest single below it.
  float stored = 0;
  bool overflowed = false;
  try {
    zl::StoreSingle(stored, zl::support::FromHardware(zl::fuzz::kOverflowBound),
                    zl::fuzz::kPosition);
  } catch (const zl::RuntimeError&) {
    overflowed = true;
  }
  ZL_CHECK(overflowed);
  zl::StoreSingle(stored, zl::support::FromHardware(std::nextafter(zl::fuzz::kOverflowBound, 0.0L)),
                  zl::fuzz::kPosition);
  ZL_CHECK(stored == 0x1.fffffep127F);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::fuzz;
  InputBuffer line;
  line.Clear();
  line.length = std::min(size, InputBuffer::kCapacity);
  std::copy_n(data, line.length, line.text.begin());
  line.text[line.length] = 0;

  for (;;) {
    const std::size_t from = line.scan;
    const Reading reading = Read(line, from);
    const long double value = support::ToHardware(TakeNumberItem(line));
    ZL_CHECK(line.scan <= line.length);
    ZL_CHECK(line.scan == reading.end);
    if (reading.radixForm) {
      ZL_CHECK(value == reading.radixValue && std::signbit(value) == (reading.radixValue < 0));
    } else {
      CheckDecimal(reading, value);
    }
    for (const long double v : {value, std::nextafter(value, -INFINITY),
                                std::nextafter(value, INFINITY), std::nextafter(value, 0.0L)}) {
      CheckStore(v);
    }
    if (line.scan == from || line.scan == line.length) {
      break;
    }
  }
  return 0;
}
