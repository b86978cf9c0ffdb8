/*
 * Runs the program on a thread of its own and feeds it keys from a queue. Wait runs on that thread
 * and takes one key at a time, while the driver calls Push and Settle. One mutex guards the queue
 * and the flags, and one condition variable signals changes in both directions.
 */
#include "model_program.hpp"

namespace zl::stress {

ModelProgram::ModelProgram(int width, std::uint32_t ticks)
    : screen_(width), program_(screen_, device_, ticks) {
  // Started in the body, when the mutex, queue and flags declared after program_ exist for the
  // thread to use.
  thread_ = std::thread([this] { Run(); });
}

ModelProgram::~ModelProgram() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ModelProgram::Run() {
  // Input closes only when the destructor stops the model.
  const zl::Outcome outcome = program_.Run();
  const int status = outcome.ending == zl::Outcome::Ending::kRuntimeError ? 1 : 0;
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    exitStatus_ = status;
  }
  changed_.notify_all();
}

void ModelProgram::Wait() {
  std::unique_lock lock(mutex_);
  waiting_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return !queue_.empty() || stopping_; });
  waiting_ = false;
  if (queue_.empty()) {
    return;  // no key for the device: input is closed
  }
  device_.Press(queue_.front());
  queue_.pop_front();
  ++keysTaken_;
}

void ModelProgram::Push(std::span<const zl::Key> keys) {
  if (keys.empty()) {
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), keys.begin(), keys.end());
  }
  changed_.notify_all();
}

void ModelProgram::Settle() {
  std::unique_lock lock(mutex_);
  // waiting_ alone is not enough: after a Push it stays true until the model's thread wakes and
  // takes a key.
  changed_.wait(lock, [this] { return ended_ || (waiting_ && queue_.empty()); });
}

}  // namespace zl::stress
