#include "platform/posix/input_transcoder.hpp"

#include <array>
#include <cerrno>

namespace zl {
namespace {

// Never a byte of UTF-8: the decoder makes it one key without a code.
constexpr std::uint8_t kBadByte = 0xFF;

}  // namespace

InputTranscoder::InputTranscoder(const std::string& characterSet)
    : converter_("UTF-8", characterSet) {}

void InputTranscoder::Feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& utf8) {
  held_.insert(held_.end(), bytes.begin(), bytes.end());
  std::size_t next = 0;
  while (next < held_.size()) {
    if (!converter_.IsOpen()) {
      // A set iconv does not know: ASCII is all that can be trusted.
      utf8.push_back(held_[next] < 0x80 ? held_[next] : kBadByte);
      ++next;
      continue;
    }
    std::array<char, 256> out{};
    char* in = reinterpret_cast<char*>(held_.data() + next);
    std::size_t inLeft = held_.size() - next;
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(converter_.get(), &in, &inLeft, &to, &outLeft);
    const int error = errno;
    utf8.insert(utf8.end(), out.data(), to);
    next = held_.size() - inLeft;
    if (result != kIconvFailed) {
      continue;
    }
    if (error == EINVAL) {
      break;  // a character cut off at the end: keep its bytes for later
    }
    if (error == EILSEQ) {
      utf8.push_back(kBadByte);
      ++next;
      converter_.Reset();
    }
    // E2BIG: the output was full; the loop converts the rest.
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(next));
}

void InputTranscoder::FinishPending(std::vector<std::uint8_t>& utf8) {
  if (Pending()) {
    // The first byte is the bad one; the rest may still be characters of
    // their own (an ASCII byte after a cut-off lead).
    std::vector<std::uint8_t> rest(held_.begin() + 1, held_.end());
    held_.clear();
    converter_.Reset();
    utf8.push_back(kBadByte);
    Feed(rest, utf8);
    if (Pending()) {
      FinishPending(utf8);
    }
  }
}

}  // namespace zl
