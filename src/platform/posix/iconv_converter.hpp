#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>

namespace zl {

// One iconv conversion descriptor, closed with its owner.
class IconvConverter {
 public:
  IconvConverter(const std::string& to, const std::string& from)
      : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~IconvConverter() {
    if (IsOpen()) {
      iconv_close(handle_);
    }
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // False where iconv knows no such conversion.
  bool IsOpen() const { return handle_ != kFailed; }
  iconv_t get() const { return handle_; }
  // Back to the initial shift state, as before the first byte.
  void Reset() const { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

 private:
  static inline const iconv_t kFailed = reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1));

  iconv_t handle_;
};

// What iconv returns for a conversion that stopped on an error.
inline constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

}  // namespace zl
