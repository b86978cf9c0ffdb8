/*
 * Starts the program on a new pseudo-terminal and holds the master side, through which tests type
 * and read. Output is gathered only while a call such as ReadUntil or WaitForExit runs; Drain
 * appends it to output_, which the waiting conditions search. WaitForExit records that the child
 * was reaped, which tells the destructor whether it still has a process to end.
 */
#include "pty/pty_session.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace zl::pty {

PtySession::PtySession(const Launch& launch) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.columns);
  std::vector<std::string> argv{ZORBIS_LAB_BINARY};
  argv.insert(argv.end(), launch.arguments.begin(), launch.arguments.end());
  std::map<std::string, std::string> environment{
      {"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C.UTF-8"}};
  // The test's own environment is not passed on; entries given by the launch are added or replace
  // these defaults.
  for (const auto& [name, value] : launch.environment) {
    environment[name] = value;
  }
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls.
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : environment) {
    envStrings.push_back(name + "=" + value);
  }
  // These pointers refer to the strings in argv and envStrings, which must stay unchanged until
  // execve; it needs a null pointer at the end of both arrays.
  std::vector<char*> args;
  for (std::string& a : argv) {
    args.push_back(a.data());
  }
  args.push_back(nullptr);
  std::vector<char*> env;
  for (std::string& e : envStrings) {
    env.push_back(e.data());
  }
  env.push_back(nullptr);

  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    throw std::runtime_error("forkpty failed");
  }
  if (pid_ == 0) {
    // This has to follow forkpty, which connects descriptors 0 to 2 to the new terminal.
    for (const int fd : launch.closedDescriptors) {
      ::close(fd);
    }
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
}

PtySession::~PtySession() {
  // A reaped pid may already belong to another process, so it must not be signalled.
  if (!reaped_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) {
    ::close(master_);
  }
}

void PtySession::Write(std::string_view bytes) {
  // A write may take only part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    const ssize_t written = ::write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      throw std::runtime_error("writing to the pty failed");
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Waits once and reads at most 4096 bytes; a timeout or failure adds nothing, so callers loop and
// keep their own deadline.
void PtySession::Drain(int timeoutMs) {
  pollfd ready{master_, POLLIN, 0};
  if (::poll(&ready, 1, timeoutMs) <= 0) {
    return;
  }
  char buffer[4096];
  const ssize_t got = ::read(master_, buffer, sizeof buffer);
  if (got > 0) {
    output_.append(buffer, static_cast<std::size_t>(got));
  }
}

bool PtySession::ReadUntil(const std::function<bool(const std::string&)>& done,
                           std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  // The condition is tested before any reading, so output already gathered can satisfy it at once.
  // A condition that is never true simply gathers output until the deadline.
  while (!done(output_)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      return false;
    }
    Drain(static_cast<int>(left.count()));
  }
  return true;
}

bool PtySession::ReadUntilContains(std::string_view text, std::chrono::milliseconds deadline) {
  // Only text that starts after this point counts, so an earlier appearance cannot satisfy the
  // wait.
  const std::size_t from = output_.size();
  return ReadUntil(
      [&](const std::string& all) { return all.find(text, from) != std::string::npos; }, deadline);
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    int status = 0;
    // WNOHANG returns at once while the child runs, which leaves room to read between checks.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      Drain(0);
      return status;
    }
    if (std::chrono::steady_clock::now() >= end) {
      return std::nullopt;
    }
    // Reading also keeps the pty from filling up while the program ends.
    Drain(10);
  }
}

// The prompt alone may arrive mid-frame; the show-cursor sequence at the very end marks the frame
// as complete, so a later mark does not catch its tail.
bool ReadBannerFrame(PtySession& session) {
  return session.ReadUntil([](const std::string& all) {
    return all.find(kBannerPrompt) != std::string::npos && all.ends_with("\x1b[?25h");
  });
}

std::string EchoOf(PtySession& session, std::string_view typed) {
  const std::size_t mark = session.Mark();
  session.Write(typed);
  // An empty result means that no output came before the deadline.
  if (!session.ReadUntil([&](const std::string& all) { return all.size() > mark; })) {
    return "";
  }
  // Nothing else may follow: give the program a moment to send more.
  session.ReadUntil([](const std::string&) { return false; }, std::chrono::milliseconds(50));
  return session.Since(mark);
}

}  // namespace zl::pty
