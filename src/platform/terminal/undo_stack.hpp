#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <stdexcept>

namespace zl {

// The undos of a set-up, in place and newest last: plain data that a
// signal or console-control handler can read and run where nothing may
// allocate or lock. Undos [0, Count()) are in force.
template <typename Undo, std::size_t Capacity>
class UndoStack {
 public:
  // Names an undo in force, to update it.
  using Handle = std::size_t;

  // The place of the next undo, not yet in force. A set-up with more steps
  // than the stack holds is the program's own fault.
  Undo& Next() {
    if (count_ == Capacity) {
      throw std::logic_error("more set-up steps than the undo list holds");
    }
    return undos_[count_];
  }
  // Puts the undo that Next gave in force.
  Handle Push() { return count_++; }
  // Takes the newest undo back unrun: its change was refused.
  void Drop() { --count_; }

  // The newest undo, out of the handlers' sight before it runs, so that a
  // crash meanwhile does not run it twice; null when none is left.
  const Undo* Pop() { return count_ > 0 ? &undos_[--count_] : nullptr; }
  // Every undo at once, for a handler: a second one finds none left.
  std::size_t PopAll() { return count_.exchange(0); }

  std::size_t Count() const { return count_; }
  Undo& operator[](Handle handle) { return undos_[handle]; }
  const Undo& operator[](Handle handle) const { return undos_[handle]; }

 private:
  std::array<Undo, Capacity> undos_{};
  std::atomic<std::size_t> count_{0};
};

// The one object of type T the process has at a time, where the process's
// handlers find it. Declared as T's last member, it names T only once every
// other member is made, and no longer once T's destructor has run.
template <typename T>
class SoleInstance {
 public:
  explicit SoleInstance(T* instance) {
    T* none = nullptr;
    if (!instance_.compare_exchange_strong(none, instance)) {
      throw std::logic_error("a second undo list in one process");
    }
  }
  ~SoleInstance() { instance_ = nullptr; }
  SoleInstance(const SoleInstance&) = delete;
  SoleInstance& operator=(const SoleInstance&) = delete;

  static T* Get() { return instance_; }

 private:
  static inline std::atomic<T*> instance_{nullptr};
};

}  // namespace zl
