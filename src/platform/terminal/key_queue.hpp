#pragma once

#include <cstddef>
#include <vector>

#include "console/key.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/display.hpp"

namespace zl {

// The keys one read of a keyboard brought, handed out one at a time. When
// none is left, the display catches up with the screen before the next read
// is waited for: each wait for a key is the moment the display shows it.
class KeyQueue {
 public:
  // `read` fills the vector it is given with the keys of one read: none
  // when it woke for something else, which it has dealt with.
  template <typename Read>
  Key Next(const TextScreen& screen, Display& display, Read&& read) {
    while (next_ == keys_.size()) {
      keys_.clear();
      next_ = 0;
      display.Present(screen);
      read(keys_);
    }
    return keys_[next_++];
  }

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;  // the first key of `keys_` not yet taken
};

}  // namespace zl
