/*
 * Runs the program on a second thread whose device takes its keys from a queue the driver fills.
 * Device::WaitForKey works directly on the owner's mutex, queue and flags, so a key passes from
 * Push to the program under one lock. Settle returns once the queue is drained and the device
 * waits again, or the program has ended.
 */
#include "model_session.hpp"

namespace zl::stress {

ModelSession::ModelSession(int width, std::uint32_t ticks)
    : screen_(width), program_(screen_, device_, ticks) {
  thread_ = std::thread([this] { Run(); });
}

ModelSession::~ModelSession() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The thread uses the members, so it must finish before they are destroyed.
  thread_.join();
}

void ModelSession::Run() {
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

zl::Key ModelSession::Device::WaitForKey(const zl::TextScreen& /*screen*/) {
  std::unique_lock lock(owner_.mutex_);
  owner_.waiting_ = true;
  owner_.changed_.notify_all();
  // Queued keys win over the stop: input closes only when none is left.
  owner_.changed_.wait(lock, [this] { return !owner_.queue_.empty() || owner_.stopping_; });
  owner_.waiting_ = false;
  if (owner_.queue_.empty()) {
    throw zl::InputClosed{};
  }
  const zl::Key key = owner_.queue_.front();
  owner_.queue_.pop_front();
  ++owner_.keysTaken_;
  return key;
}

void ModelSession::Push(std::span<const zl::Key> keys) {
  if (keys.empty()) {
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), keys.begin(), keys.end());
  }
  changed_.notify_all();
}

void ModelSession::Settle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return ended_ || (waiting_ && queue_.empty()); });
}

}  // namespace zl::stress
