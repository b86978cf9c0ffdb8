#pragma once

// The program as it should behave, in process: the real program on a screen
// model, with keys handed over one at a time. The steps block in WaitForKey
// as they do in the program, so they run on a thread of their own; the driver
// pushes keys and then waits until the model has taken them all.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/key.hpp"
#include "console/text_screen.hpp"
#include "program/program.hpp"

namespace zl::stress {

class ModelSession {
 public:
  // `width` 80 or 40, as the program picks it from the terminal at start;
  // `ticks` as given to the program with --ticks.
  ModelSession(int width, std::uint32_t ticks);
  ~ModelSession();
  ModelSession(const ModelSession&) = delete;
  ModelSession& operator=(const ModelSession&) = delete;

  void Push(std::span<const zl::Key> keys);
  // Blocks until every pushed key is taken and the model waits for the next,
  // or until the session has ended.
  void Settle();

  // Only while settled: the model is blocked then, waiting for a key.
  bool ended() const { return ended_; }
  int exitStatus() const { return exitStatus_; }  // 0 after choice 3, 1 after an error
  std::uint64_t keysTaken() const { return keysTaken_; }
  const zl::TextScreen& screen() const { return screen_; }
  const zl::InputBuffer& input() const { return program_.input(); }

 private:
  class Device final : public zl::ConsoleDevice {
   public:
    explicit Device(ModelSession& owner) : owner_(owner) {}
    zl::Key WaitForKey(const zl::TextScreen& screen) override;

   private:
    ModelSession& owner_;
  };

  void Run();

  zl::TextScreen screen_;
  Device device_{*this};
  zl::Program program_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<zl::Key> queue_;
  bool waiting_ = false;
  bool stopping_ = false;
  bool ended_ = false;
  int exitStatus_ = 0;
  std::uint64_t keysTaken_ = 0;
  std::thread thread_;
};

}  // namespace zl::stress
