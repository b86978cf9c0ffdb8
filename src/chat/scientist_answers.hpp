/*
 * Holds canned answers as constant data, so the chat can play whichever is drawn with one loop
 * over its steps. An answer is an array of lines and pauses built from Say and kPause, and a table
 * of spans over these arrays lets answers differ in length without padding. No text is copied: the
 * spans and views refer to arrays and literals that live as long as the program.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zl {

// One step of a canned answer: a line of text, or a pause for the user.
struct AnswerStep {
  enum class Kind { kLine, kPause };
  Kind kind;
  // Empty for a pause, so look at kind first.
  std::string_view text;
};

namespace answer_steps {
// Keeps only a view, so the text must outlive the step, as a string literal does.
constexpr AnswerStep Say(std::string_view text) {
  return {AnswerStep::Kind::kLine, text};
}
inline constexpr AnswerStep kPause{AnswerStep::Kind::kPause, {}};

// Every answer ends with a pause, because the chat clears the screen before the next question and
// the last lines would vanish unread.
inline constexpr AnswerStep kAnswer1[] = {Say("None of your buisnes!"), kPause};
inline constexpr AnswerStep kAnswer2[] = {Say("Why should I tell you?!"), kPause};
inline constexpr AnswerStep kAnswer3[] = {Say("Its too complex for you to understand."), kPause};
inline constexpr AnswerStep kAnswer4[] = {Say("If you want an answer you'll have to call me..."),
                                          Say("..."), Say("Little Zorbi!!"), kPause};
inline constexpr AnswerStep kAnswer5[] = {
    Say("I'm too busy to answer you now you'll have to ask me latter when i'm not"),
    Say("unraveling the secrets of the universe."), Say("Sorry."), kPause};
inline constexpr AnswerStep kAnswer6[] = {
    Say("Dolvina DONT TOUCH THAT!!! (;"), Say("I'm sorry what was your question again?"),
    Say("AND THIS TIME MAYBE I WONT BE INTERUPTED!!! YOU HEAR ME DOLVINA!!!"), Say("DOLVINA: Huh?"),
    kPause};
inline constexpr AnswerStep kAnswer7[] = {Say("If you want an answer you'll have to call me..."),
                                          Say("..."), Say("Zorbi chan!! (:"), kPause};
inline constexpr AnswerStep kAnswer8[] = {
    Say("Die you worthless ALIEN..."),
    Say("OWW! I'm sorry. I was so busy playing Final Fantasy 4 that I dident"),
    Say("even notice you..."),
    Say("I said die Zeromus you alien scum."),
    Say("I'm sorry there i go again what was your question?"),
    kPause};
// The pause in the middle holds back the punch line.
inline constexpr AnswerStep kAnswer9[] = {Say("I would tell you but..."), kPause,
                                          Say("THEN I WOULD HAVE TO KILL YOU!!"),
                                          Say("Just kiding what was your question again?"), kPause};
}  // namespace answer_steps

// Zorbi's nine answers, numbered 1 to 9 by the draw (index 0 is answer 1).
inline constexpr std::array<std::span<const AnswerStep>, 9> ScientistAnswers = {
    answer_steps::kAnswer1, answer_steps::kAnswer2, answer_steps::kAnswer3,
    answer_steps::kAnswer4, answer_steps::kAnswer5, answer_steps::kAnswer6,
    answer_steps::kAnswer7, answer_steps::kAnswer8, answer_steps::kAnswer9,
};

}  // namespace zl
