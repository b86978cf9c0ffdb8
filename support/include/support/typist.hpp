#pragma once

// What the stress driver types: random lines, biased by where the model says
// the session is, so that the menu and both chats come up often and a session
// now and then ends (menu choice 3, or a number too large to store).

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"

namespace zl::support {

enum class Where : std::uint8_t {
  kPause,               // any typed line goes on
  kUserName,            // the log-in's user name
  kMenu,                // the menu's choice, a number
  kScientistQuestion,   // the question to Zorbi; "end" leaves
  kAssistantsQuestion,  // the question to A and B; "end" leaves
  kTurnEnd,             // the pause after A's and B's praise, a number
};

std::string_view NameOf(Where where);

// Tells from the model's screen, while it waits at the start of a line, which
// line it waits for.
Where Locate(const zl::TextScreen& screen);

class Typist {
 public:
  Typist(std::mt19937_64& random, std::uint8_t eraseByte) : random_(random), erase_(eraseByte) {}

  // One line's bytes, Enter not included.
  std::string Line(Where where);
  // A line that takes the session one step closer to menu choice 3.
  static std::string TowardsTheEnd(Where where);

 private:
  std::string Free();
  void Piece(std::string& out);
  void Word(std::string& out);
  void RandomBytes(std::string& out);
  void ValidSequence(std::string& out);
  void BrokenSequence(std::string& out);
  void ValidUtf8(std::string& out);
  void BrokenUtf8(std::string& out);
  void Editing(std::string& out);
  void LongRun(std::string& out);
  std::string Overflow();

  std::uint32_t Below(std::size_t n) { return static_cast<std::uint32_t>(random_() % n); }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
  std::uint8_t AnyByte() { return static_cast<std::uint8_t>(Below(256)); }

  std::mt19937_64& random_;
  std::uint8_t erase_;
};

// Appends the UTF-8 form of `codePoint`, without any validity check.
void AppendUtf8(char32_t codePoint, std::string& out);

}  // namespace zl::support
