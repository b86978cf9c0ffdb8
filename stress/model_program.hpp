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

#include "console/input_buffer.hpp"
#include "console/key.hpp"
#include "console/text_screen.hpp"
#include "platform/memory/memory_device.hpp"
#include "program/program.hpp"

namespace zl::stress {

class ModelProgram {
 public:
  // `width` 80 or 40, as the program picks it from the terminal at start;
  // `ticks` as given to the program with --ticks.
  ModelProgram(int width, std::uint32_t ticks);
  ~ModelProgram();
  ModelProgram(const ModelProgram&) = delete;
  ModelProgram& operator=(const ModelProgram&) = delete;

  void Push(std::span<const zl::Key> keys);
  // Blocks until every pushed key is taken and the model waits for the next,
  // or until the program has ended.
  void Settle();

  // Only while settled: the model is blocked then, waiting for a key.
  bool ended() const { return ended_; }
  int exitStatus() const { return exitStatus_; }  // 0 after choice 3, 1 after an error
  std::uint64_t keysTaken() const { return keysTaken_; }
  const zl::TextScreen& screen() const { return screen_; }
  const zl::InputBuffer& input() const { return program_.input(); }

 private:
  // At each wait of the model: blocks until a key is pushed and hands it to
  // the device, or until the destructor stops the model.
  void Wait();
  void Run();

  zl::TextScreen screen_;
  zl::MemoryDevice device_{[this](const zl::TextScreen&, bool) { Wait(); }};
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
