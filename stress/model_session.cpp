#include "model_session.hpp"

#include "chat/chats.hpp"
#include "console/runtime_error.hpp"
#include "session/session.hpp"
#include "session/steps.hpp"

namespace zl::stress {

ModelSession::ModelSession(int width, std::uint32_t ticks) : screen_(width) {
  // As the program seeds it: once, from the time of day of the tick count.
  random_.SeedFromTimer(zl::SecondsSinceMidnight(ticks));
  thread_ = std::thread([this] { Run(); });
}

ModelSession::~ModelSession() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ModelSession::Run() {
  zl::Session session{screen_, input_, device_, random_};
  const zl::StepTable steps{zl::TitleScreen, zl::MainMenu, zl::ScientistChat, zl::AssistantsChat};
  int status = 0;
  try {
    zl::RunSteps(session, steps);
  } catch (const zl::RuntimeError& error) {
    zl::WriteErrorLine(screen_, error);
    status = 1;
  } catch (const zl::InputClosed&) {
    // Stopped by the destructor.
  }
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
