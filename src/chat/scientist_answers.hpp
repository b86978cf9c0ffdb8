/*
 * Holds the chat's canned answers as constant data. Each answer is an array of parts, and a table
 * of spans lets those arrays differ in length. The chat picks one span by number and walks it in
 * order, printing the lines and stopping at the pauses.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zl {

// One part of a canned answer: a line of text, or a pause for the user.
struct AnswerPart {
  enum class Kind { kLine, kPause };
  Kind kind;
  // Read for kLine parts only, and empty in a pause. The view owns nothing, so its text must
  // outlive the table, as string literals do.
  std::string_view text;
};

namespace answer_parts {
constexpr AnswerPart Say(std::string_view text) {
  return {AnswerPart::Kind::kLine, text};
}
inline constexpr AnswerPart kPause{AnswerPart::Kind::kPause, {}};

// The chat clears the screen once the last part is done, so an answer needs this closing pause to
// stay readable.
inline constexpr AnswerPart kAnswer1[] = {Say("None of your buisnes!"), kPause};
inline constexpr AnswerPart kAnswer2[] = {Say("Why should I tell you?!"), kPause};
inline constexpr AnswerPart kAnswer3[] = {Say("Its too complex for you to understand."), kPause};
inline constexpr AnswerPart kAnswer4[] = {Say("If you want an answer you'll have to call me..."),
                                          Say("..."), Say("Little Zorbi!!"), kPause};
inline constexpr AnswerPart kAnswer5[] = {
    Say("I'm too busy to answer you now you'll have to ask me latter when i'm not"),
    Say("unraveling the secrets of the universe."), Say("Sorry."), kPause};
inline constexpr AnswerPart kAnswer6[] = {
    Say("Dolvina DONT TOUCH THAT!!! (;"), Say("I'm sorry what was your question again?"),
    Say("AND THIS TIME MAYBE I WONT BE INTERUPTED!!! YOU HEAR ME DOLVINA!!!"), Say("DOLVINA: Huh?"),
    kPause};
inline constexpr AnswerPart kAnswer7[] = {Say("If you want an answer you'll have to call me..."),
                                          Say("..."), Say("Zorbi chan!! (:"), kPause};
inline constexpr AnswerPart kAnswer8[] = {
    Say("Die you worthless ALIEN..."),
    Say("OWW! I'm sorry. I was so busy playing Final Fantasy 4 that I dident"),
    Say("even notice you..."),
    Say("I said die Zeromus you alien scum."),
    Say("I'm sorry there i go again what was your question?"),
    kPause};
// Five parts in two stages: the chat loop clears nothing between parts, so the pause in the middle
// only delays the ending.
inline constexpr AnswerPart kAnswer9[] = {Say("I would tell you but..."), kPause,
                                          Say("THEN I WOULD HAVE TO KILL YOU!!"),
                                          Say("Just kiding what was your question again?"), kPause};
}  // namespace answer_parts

// Zorbi's nine answers, numbered 1 to 9 by the draw (index 0 is answer 1).
inline constexpr std::array<std::span<const AnswerPart>, 9> ScientistAnswers = {
    answer_parts::kAnswer1, answer_parts::kAnswer2, answer_parts::kAnswer3,
    answer_parts::kAnswer4, answer_parts::kAnswer5, answer_parts::kAnswer6,
    answer_parts::kAnswer7, answer_parts::kAnswer8, answer_parts::kAnswer9,
};

}  // namespace zl
