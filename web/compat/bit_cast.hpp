#pragma once

// Debian's emscripten 3.1 comes with libc++ 13, whose <bit> has no
// std::bit_cast yet; its clang 14 has the builtin the later library uses.
// The browser build includes this ahead of every file, and only there.
#include <bit>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
