// The stress driver: types random input into the real program on a
// pseudo-terminal for a long time, keeps the same session in process on the
// screen model, and checks at every checkpoint that the terminal shows what
// the model holds. See stress/run.

#include <signal.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.hpp"
#include "console/row_text.hpp"
#include "console/text_screen.hpp"
#include "console/tick_count.hpp"
#include "model_program.hpp"
#include "platform/core/cp437.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "support/pty_program.hpp"
#include "support/terminal_emulator.hpp"
#include "support/typist.hpp"

namespace zl::stress {
namespace {

using Clock = std::chrono::steady_clock;
using zl::support::Colours;
using zl::support::Locate;
using zl::support::NameOf;
using zl::support::TerminalCell;
using zl::support::TerminalEmulator;
using zl::support::Typist;
using zl::support::Where;

using std::chrono::milliseconds;

// The time the program gets to show a screen, to end or to refuse a start; each wait sets its own
// deadline from it.
constexpr milliseconds kCatchUpDeadline{10'000};
constexpr milliseconds kSendDeadline{20'000};
constexpr std::size_t kOutputKept = 1 << 16;

// Rows come first here, but the messages print columns first: {20, 60} is reported as 60x20.
struct Size {
  int rows;
  int columns;
  friend bool operator==(const Size&, const Size&) = default;
};

constexpr Size kHomeSize{25, 80};
// 20x60 (rows by columns) is too low for a start, so a session that would begin there goes through
// Refusal first. A running session may still be resized to it.
constexpr std::array<Size, 4> kSizes{{{20, 60}, {30, 100}, {24, 40}, {25, 80}}};

struct Options {
  std::uint64_t bytes = 1'000'000;
  std::uint64_t seed = 1;
  // The default path is a macro that the build has to define.
  std::string binary = ZORBIS_LAB_BINARY;
  std::string failureLog = "stress-failure.keys";
};

// A type of its own, so that main can tell a mismatch from other exceptions.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the terminal must show: the model's screen while the program waits
// for a key, or after the program's last frame.
enum class Moment { kWaiting, kFinal };

std::string Escaped(std::string_view bytes, std::size_t limit = 400) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes.substr(0, limit)) {
    const auto byte = static_cast<std::uint8_t>(c);
    // The backslash is escaped as well, so a "\x" in a report always begins an escaped byte. Byte
    // 0x1B becomes \x1b: the high half indexes '1', the low half 'b'.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  if (bytes.size() > limit) {
    out += "...";
  }
  return out;
}

std::string Trimmed(std::string text) {
  // For text of spaces only, or none, find_last_not_of gives npos, and npos + 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Compares field by field, as a byte comparison would also see padding; the speeds are read
// through their accessors.
bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc) &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) {
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "wait status " + std::to_string(status);
}

// Every cell has the one attribute, light grey on black: SGR 37 on 40 in
// colour, the terminal's own colours without.
static_assert(zl::Cell::kDefaultAttribute == 0x07);
Colours CellColours(bool colour) {
  return colour ? Colours{.foreground = 37, .background = 40} : Colours{};
}

class Driver {
 public:
  explicit Driver(const Options& options)
      : options_(options),
        random_(options.seed),
        terminal_(kHomeSize.rows, kHomeSize.columns),
        pty_(kHomeSize.rows, kHomeSize.columns, support::PtyProgram::Slave::kKeep) {
    terminal_.SetLenient();  // nothing checked before the first program clears
  }

  int Run();

 private:
  // Feeds what the program wrote to the terminal and keeps its end.
  bool DeliverOutput();
  // Reads what the program wrote, waiting up to `wait` for the first byte;
  // true when something came.
  bool Pump(milliseconds wait);
  // The program's wait status once it has ended (checked without blocking).
  std::optional<int> ExitStatus();
  void Type(std::string_view bytes);
  void StartSession();
  void Refusal();
  // Types one line into both; true when it ended the session. With
  // `resizeInside`, a line that does not end the session is typed in two
  // parts, the window resized between them (inside an escape sequence, say).
  bool TypeLine(const std::string& line, bool resizeInside = false);
  std::size_t CutAfter(const zl::KeyDecoder& decoder, std::string_view line,
                       std::uint64_t keys) const;
  void FinishSession(int expectedStatus);
  void Checkpoint();
  void EchoCheck();
  void ResizeTo(Size size, bool waitForRepaint);
  Size PickSize();
  void TypeTheWayOut();

  void AwaitScreen(const zl::TextScreen& expected, Moment moment, std::string_view when);
  bool Shows(const zl::TextScreen& expected, Moment moment) const;
  std::string Differences(const zl::TextScreen& expected, Moment moment) const;
  void CheckFaults() const;
  [[noreturn]] void Fail(const std::string& what) const;

  // A number from 0 to n - 1; n must not be 0. TypeLine may pass a line's size because Run and
  // TypeTheWayOut end every line with "\r".
  std::uint32_t Below(std::size_t n) { return static_cast<std::uint32_t>(random_() % n); }

  Options options_;
  std::mt19937_64 random_;
  TerminalEmulator terminal_;
  // One pseudo-terminal for the whole run, as a terminal window, and the
  // program started on it again and again, as from a shell. The slave side
  // stays open too, to read its settings before a start and after an exit.
  support::PtyProgram pty_;
  // The window's size as last set. It outlives a session, so the next one starts at the size the
  // last one ended with.
  Size size_ = kHomeSize;

  // The session running now.
  std::unique_ptr<ModelProgram> model_;
  std::unique_ptr<Typist> typist_;
  // Follows the program's own decoder: it is fed each typed byte in order, and its state carries
  // over from line to line.
  zl::KeyDecoder decoder_;
  // The settings read just before the start, which FinishSession expects to find again after the
  // exit.
  termios before_{};
  std::uint32_t ticks_ = 0;
  std::uint8_t erase_ = 0x7F;
  bool colour_ = true;
  // The model's width, 80 or 40, fixed when the session starts; later resizes change size_ and
  // leave this alone.
  int width_ = 80;
  bool resizeInFlight_ = false;  // resized while typing, no checkpoint since
  // All bytes typed in this session, for Fail to write to the failure log.
  std::string sessionInput_;
  std::string output_;  // the end of what the program wrote in this session
  std::string lastLine_;

  // The figures.
  std::uint64_t bytesSent_ = 0;
  std::uint64_t lines_ = 0;
  std::uint64_t sessions_ = 0;
  std::uint64_t endedByChoice_ = 0;
  std::uint64_t endedByError_ = 0;
  std::uint64_t refusals_ = 0;
  std::uint64_t resizesSynced_ = 0;
  std::uint64_t resizesWhileTyping_ = 0;
  std::uint64_t checkpoints_ = 0;
  std::uint64_t echoes_ = 0;
  // The value of bytesSent_ from which Run makes the next checkpoint.
  std::uint64_t nextCheckpoint_ = 0;
  // Indexed by the Where that Locate returns, so it needs an entry for each of its values.
  std::array<std::uint64_t, 6> linesAt_{};
};

bool Driver::DeliverOutput() {
  const std::string bytes = pty_.TakeOutput();
  if (bytes.empty()) {
    return false;
  }
  terminal_.Feed(bytes);
  output_.append(bytes);
  // Trimming only past twice the kept size spares a move of the whole string on each read: once
  // past 131072 bytes, it is cut back to the last 65536.
  if (output_.size() > 2 * kOutputKept) {
    output_.erase(0, output_.size() - kOutputKept);
  }
  return true;
}

bool Driver::Pump(milliseconds wait) {
  // The predicate holds from the first byte, so the full wait passes only when nothing comes.
  // Whether something came is then told by DeliverOutput.
  pty_.ReadUntil([](const std::string& bytes) { return !bytes.empty(); }, support::After(wait));
  return DeliverOutput();
}

// A deadline of now makes Reap return at once. Callers loop until there is a status and then call
// again to read it, so an ended program must keep giving its status.
std::optional<int> Driver::ExitStatus() {
  const std::optional<support::ExitStatus> exit = pty_.Reap(Clock::now());
  return exit ? std::optional<int>(exit->status) : std::nullopt;
}

// The emulator collects faults while it is fed; this turns them into a failure. Type and each
// round of AwaitScreen call it, so a fault is reported close to the input that led to it.
void Driver::CheckFaults() const {
  if (!terminal_.faults().empty()) {
    std::string what = "the program wrote something a terminal should not get:";
    for (const std::string& fault : terminal_.faults()) {
      what += "\n  " + fault;
    }
    const std::size_t from = output_.size() > 300 ? output_.size() - 300 : 0;
    what += "\n  output so far ends with: " + Escaped(std::string_view(output_).substr(from));
    Fail(what);
  }
}

// Adds what is needed to replay the session (ticks, width, size, erase byte, colour), saves the
// typed bytes and throws, so no caller goes on after it.
void Driver::Fail(const std::string& what) const {
  std::string report = what;
  report += "\nsession " + std::to_string(sessions_) + ": --ticks " + std::to_string(ticks_) +
            ", started at " + std::to_string(width_) + " columns, terminal now " +
            std::to_string(size_.columns) + "x" + std::to_string(size_.rows) + ", erase byte " +
            std::to_string(erase_) + (colour_ ? "" : ", NO_COLOR=1");
  report += "\nlast line typed: " + Escaped(lastLine_);
  if (!options_.failureLog.empty()) {
    std::ofstream log(options_.failureLog, std::ios::binary);
    log.write(sessionInput_.data(), static_cast<std::streamsize>(sessionInput_.size()));
    report += "\nthe session's " + std::to_string(sessionInput_.size()) + " typed bytes are in " +
              options_.failureLog;
  }
  throw Failure(report);
}

void Driver::Type(std::string_view bytes) {
  const bool sent = pty_.Write(bytes, Clock::now() + kSendDeadline);
  // Output is taken even when the write failed, so the terminal and the report are up to date
  // before Fail.
  DeliverOutput();
  if (!sent) {
    Fail("the program stopped reading its input");
  }
  // Only bytes that were sent are recorded, so the failure log never holds input the program was
  // not given.
  sessionInput_.append(bytes);
  bytesSent_ += bytes.size();
  CheckFaults();
}

// Works out from the model what each cell and the cursor should be, then compares them with the
// emulator. It only looks and never waits; AwaitScreen calls it again after each read.
bool Driver::Shows(const zl::TextScreen& expected, Moment moment) const {
  if (terminal_.lenient()) {
    return false;  // no clear since a resize or since the program started
  }
  const int rows = terminal_.rows();
  const int columns = terminal_.columns();
  // A smaller terminal shows the top left part of the model's screen; on a larger one the cells
  // outside it must be blank.
  const int shownRows = std::min(rows, zl::TextScreen::kHeight);
  const int shownColumns = std::min(columns, expected.width());
  // Where the program puts the cursor for what it shows; when it ends, the
  // shell gets a fresh line below the text and the cursor, which at the
  // terminal's bottom scrolls everything up one row.
  int cursorRow = 0;
  int cursorColumn = 0;
  // The model's last row is full and its cursor is past the edge. With rows to spare, as at 30
  // rows, the cursor goes to column 1 of the row below the window; otherwise it stays on the last
  // column that shows.
  if (expected.WrapPending()) {
    cursorRow = rows > zl::TextScreen::kWindowRows ? zl::TextScreen::kWindowRows + 1
                                                   : std::min(zl::TextScreen::kWindowRows, rows);
    cursorColumn = rows > zl::TextScreen::kWindowRows ? 1 : std::min(expected.width(), columns);
  } else {
    cursorRow = std::min(expected.cursorRow(), rows);
    cursorColumn = std::min(expected.cursorColumn(), columns);
  }
  int shift = 0;
  if (moment == Moment::kFinal) {
    const int lowestText = zl::LowestRowWithText(expected, shownRows, shownColumns);
    // A cursor in column 1 with no text on its row or below is on a fresh line already, and
    // nothing moves.
    if (cursorColumn != 1 || cursorRow <= lowestText) {
      cursorRow = std::max(cursorRow, lowestText) + 1;
      cursorColumn = 1;
    }
    // With 25 rows and text on row 25, the fresh line would be row 26: the terminal scrolls by
    // one, the cursor stays on row 25, and terminal row r is compared with model row r + 1.
    if (cursorRow > rows) {
      shift = 1;
      cursorRow = rows;
    }
  }
  for (int row = 1; row <= rows; ++row) {
    const int source = row + shift;
    for (int column = 1; column <= columns; ++column) {
      const TerminalCell& cell = terminal_.At(row, column);
      if (source <= shownRows && column <= shownColumns) {
        const zl::Cell& want = expected.At(source, column);
        if (cell.glyph != zl::GlyphUtf8(want.code) || cell.colours != CellColours(colour_)) {
          return false;
        }
      } else if (cell.glyph != " " || (row + shift <= rows && cell.colours != Colours{})) {
        return false;
      }
    }
  }
  if (moment == Moment::kFinal) {
    // After the end the shell must get a visible cursor and attributes reset by a last SGR 0.
    if (!terminal_.cursorVisible() || terminal_.lastSgr() != "0") {
      return false;
    }
  } else if (expected.cursorHidden()) {
    // The position of a hidden cursor is not compared, since the user cannot see it.
    return !terminal_.cursorVisible();
  } else if (!terminal_.cursorVisible()) {
    return false;
  }
  return terminal_.cursorRow() == cursorRow && terminal_.cursorColumn() == cursorColumn;
}

// Builds the text for a failed AwaitScreen: up to four rows whose glyphs differ, trailing spaces
// cut, then both cursors. Colours are not listed cell by cell, so a difference in them alone gives
// the "glyphs agree" line.
std::string Driver::Differences(const zl::TextScreen& expected, Moment moment) const {
  std::string out;
  if (terminal_.lenient()) {
    out += "\n  no clear of the terminal since the last resize or start";
  }
  const int shownRows = std::min(terminal_.rows(), zl::TextScreen::kHeight);
  const int shownColumns = std::min(terminal_.columns(), expected.width());
  int reported = 0;
  for (int row = 1; row <= terminal_.rows() && reported < 4; ++row) {
    std::string want;
    for (int column = 1; column <= terminal_.columns(); ++column) {
      want += row <= shownRows && column <= shownColumns
                  ? std::string(zl::GlyphUtf8(expected.At(row, column).code))
                  : std::string(" ");
    }
    const std::string got = terminal_.RowText(row);
    if (Trimmed(got) != Trimmed(want)) {
      out += "\n  row " + std::to_string(row) + " terminal: |" + Trimmed(got) + "|";
      out += "\n  row " + std::to_string(row) + " model:    |" + Trimmed(want) + "|";
      ++reported;
    }
  }
  if (reported == 0) {
    out += "\n  (the glyphs agree; colours or the cursor differ)";
  }
  out += "\n  terminal cursor " + std::to_string(terminal_.cursorRow()) + "," +
         std::to_string(terminal_.cursorColumn()) +
         (terminal_.cursorVisible() ? " shown" : " hidden") + ", last SGR \"" +
         terminal_.lastSgr() + "\"";
  out += "\n  model cursor " + std::to_string(expected.cursorRow()) + "," +
         std::to_string(expected.cursorColumn()) +
         (expected.cursorHidden() ? " hidden" : " shown") +
         (expected.WrapPending() ? ", wrap pending" : "") +
         (moment == Moment::kFinal ? " (after the last frame)" : "");
  return out;
}

// Reads output until the terminal shows `expected`, and fails on a fault, on an early exit or at
// the deadline. The model must have settled before the call, because `expected` is compared again
// and again as it stands.
void Driver::AwaitScreen(const zl::TextScreen& expected, Moment moment, std::string_view when) {
  const auto deadline = Clock::now() + kCatchUpDeadline;
  for (;;) {
    CheckFaults();
    if (Shows(expected, moment)) {
      // The emulator stays lenient after a resize until the screen is cleared, so a match proves
      // that the repaint has come and another resize may be made while typing.
      resizeInFlight_ = false;
      return;
    }
    // Only a waiting program must still be running; for kFinal the exit has been seen already.
    if (moment == Moment::kWaiting && ExitStatus()) {
      // Whatever it wrote last is readable by now or never.
      while (Pump(milliseconds(50))) {
      }
      CheckFaults();
      if (!Shows(expected, moment)) {
        Fail("the program ended (" + DescribeStatus(*ExitStatus()) + ") at " + std::string(when) +
             " while the model waits for a key" + Differences(expected, moment));
      }
      return;
    }
    const auto now = Clock::now();
    if (now >= deadline) {
      Fail("the terminal does not show the model's screen at " + std::string(when) + " (" +
           std::to_string(kCatchUpDeadline.count()) + " ms)" + Differences(expected, moment));
    }
    // Short waits let the loop notice an exit soon. The cast rounds down, so 0.4 ms left would
    // become 0 and the loop would spin; the extra millisecond prevents that.
    Pump(std::min(milliseconds(50),
                  std::chrono::duration_cast<milliseconds>(deadline - now) + milliseconds(1)));
  }
}

// Starts the program on a terminal that is too small and expects exit status 1, the message with
// the smallest size, and unchanged terminal settings. No model takes part, as no session begins.
void Driver::Refusal() {
  const termios before = pty_.terminal().Settings();
  output_.clear();
  pty_.Start({.argv = {options_.binary, "--ticks", "0"},
              .inheritEnvironment = false,
              .environment = {{"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}}});
  const auto deadline = Clock::now() + kCatchUpDeadline;
  while (!ExitStatus()) {
    if (Clock::now() >= deadline) {
      Fail("the program did not refuse to start at " + std::to_string(size_.columns) + "x" +
           std::to_string(size_.rows));
    }
    Pump(milliseconds(20));
  }
  const int status = *ExitStatus();
  // The exit can be seen before the message has been read, so reading goes on until a whole line
  // is there or the deadline passes.
  while (output_.find('\n') == std::string::npos && Clock::now() < deadline) {
    Pump(milliseconds(20));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 1 ||
      output_.find("it needs at least 40x24") == std::string::npos) {
    Fail("at " + std::to_string(size_.columns) + "x" + std::to_string(size_.rows) +
         " the program should refuse to start with exit status 1; it gave " +
         DescribeStatus(status) + " and wrote: " + Escaped(output_));
  }
  if (!SameSettings(before, pty_.terminal().Settings())) {
    Fail("the terminal's settings changed after the program refused to start");
  }
  ++refusals_;
}

// Sets up terminal, model and program with the same erase byte, width and tick count; if one of
// them differed, the two sides would drift apart without any fault in the program.
void Driver::StartSession() {
  if (size_.rows < zl::TextScreen::kWindowRows || size_.columns < 40) {
    Refusal();
    // Back to a size the program accepts, on the pseudo-terminal and the emulator alike, before
    // the real session starts.
    size_ = kHomeSize;
    pty_.terminal().SetSize(size_.rows, size_.columns);
    terminal_.Resize(size_.rows, size_.columns);
  }
  ++sessions_;
  // 0x7F has three of the six places, so about half the sessions use it.
  constexpr std::array<std::uint8_t, 6> kErase = {0x7F, 0x7F, 0x7F, 0x08, 0x17, 0x15};
  erase_ = kErase[Below(kErase.size())];
  // About one session in ten runs with NO_COLOR set.
  colour_ = Below(10) != 0;
  ticks_ = Below(zl::kTicksPerDay);
  // The model takes one of two widths: 100 columns give 80, and anything under 80 gives 40.
  width_ = size_.columns >= 80 ? 80 : 40;

  termios settings = pty_.terminal().Settings();
  settings.c_cc[VERASE] = erase_;
  pty_.terminal().SetSettings(settings);
  // The pseudo-terminal is kept between sessions, so input the last program left unread would
  // otherwise reach this one.
  pty_.terminal().FlushInput();
  // Read back instead of copied from `settings`, so the later comparison starts from what the
  // terminal really holds.
  before_ = pty_.terminal().Settings();

  // The program's decoder on a terminal: VERASE, a control byte here, is
  // Backspace too.
  decoder_ = zl::KeyDecoder(zl::KeyDecoder::Options{.eraseByte = erase_});
  typist_ = std::make_unique<Typist>(random_, erase_);
  model_ = std::make_unique<ModelProgram>(width_, ticks_);
  model_->Settle();

  std::map<std::string, std::optional<std::string>> environment{
      {"TERM", "xterm"}, {"PATH", "/usr/bin:/bin"}, {"ESCDELAY", "10000"}, {"LC_ALL", "C.UTF-8"}};
  if (!colour_) {
    environment["NO_COLOR"] = "1";
  }
  sessionInput_.clear();
  output_.clear();
  lastLine_.clear();
  pty_.Start({.argv = {options_.binary, "--ticks", std::to_string(ticks_)},
              .inheritEnvironment = false,
              .environment = environment});
  // The first frame comes once the terminal is in raw mode: only then may
  // anything be typed, or the line discipline would echo it.
  AwaitScreen(model_->screen(), Moment::kWaiting, "the first frame");
  ++checkpoints_;
  // The next checkpoint is due 1500 to 4499 bytes from here.
  nextCheckpoint_ = bytesSent_ + 1500 + Below(3000);
}

// Finds how many bytes of `line` give `keys` keys. An escape sequence takes several bytes for one
// key, so the line is decoded again byte by byte on a copy; `decoder` must be in its state from
// before the line. For "ab\r" and 2 keys the result is 2.
std::size_t Driver::CutAfter(const zl::KeyDecoder& decoder, std::string_view line,
                             std::uint64_t keys) const {
  zl::KeyDecoder replay = decoder;
  std::vector<zl::Key> decoded;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const std::uint8_t byte[] = {static_cast<std::uint8_t>(line[i])};
    replay.Feed(byte, decoded);
    if (decoded.size() >= keys) {
      return i + 1;
    }
  }
  Fail("internal: the model took more keys than the line gives");
}

// The model takes the line first, because whether it ends the session decides how the program gets
// it. When this returns true, model_ is gone until the next StartSession.
bool Driver::TypeLine(const std::string& line, bool resizeInside) {
  lastLine_ = line;
  // The screen, decoder and key count are saved before the model moves on; the ending branch needs
  // all three.
  const zl::TextScreen before = model_->screen();
  const zl::KeyDecoder decoderBefore = decoder_;
  const std::uint64_t takenBefore = model_->keysTaken();
  std::vector<zl::Key> keys;
  decoder_.Feed(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.size()), keys);
  model_->Push(keys);
  model_->Settle();
  ++lines_;
  if (!model_->ended()) {
    // An unfinished sequence here would swallow the start of the next line.
    if (decoder_.Pending()) {
      Fail("internal: the decoder is inside a sequence after a line's Enter");
    }
    if (resizeInside) {
      // From 0 to size - 1: the first part may be empty, but the second always holds at least the
      // "\r".
      const std::size_t split = Below(line.size());
      Type(std::string_view(line).substr(0, split));
      ResizeTo(PickSize(), false);
      Type(std::string_view(line).substr(split));
    } else {
      Type(line);
    }
    return false;
  }
  // The session ends in this line: first let the program catch up with
  // everything before it (a resize included), then type the line up to the
  // key that ended it, and no further: nobody would read the rest.
  const std::size_t cut = CutAfter(decoderBefore, line, model_->keysTaken() - takenBefore);
  AwaitScreen(before, Moment::kWaiting, "the last line of the session");
  ++checkpoints_;
  Type(std::string_view(line).substr(0, cut));
  FinishSession(model_->exitStatus());
  return true;
}

// Checks the end in order: exit status, terminal settings, last screen. The model must have ended
// already and is dropped here.
void Driver::FinishSession(int expectedStatus) {
  const auto deadline = Clock::now() + kCatchUpDeadline;
  while (!ExitStatus()) {
    if (Clock::now() >= deadline) {
      Fail("the program did not end after the session's last line" +
           Differences(model_->screen(), Moment::kFinal));
    }
    // Reading while waiting matters: a program blocked on a full terminal buffer would never reach
    // its exit.
    Pump(milliseconds(20));
  }
  const int status = *ExitStatus();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
    Fail("the program ended with " + DescribeStatus(status) + ", the model with exit status " +
         std::to_string(expectedStatus));
  }
  if (!SameSettings(before_, pty_.terminal().Settings())) {
    Fail("the terminal's settings after the program ended differ from those before it started");
  }
  AwaitScreen(model_->screen(), Moment::kFinal, "the end of the session");
  ++checkpoints_;
  (expectedStatus == 0 ? endedByChoice_ : endedByError_) += 1;
  // The old screen stays on the terminal when the next program starts; being lenient keeps it from
  // matching before that program clears it.
  terminal_.SetLenient();
  model_.reset();
}

// Always a size other than the present one. From home, the other three are equally likely; from
// elsewhere, home comes up with 1/2 + 1/2 * 1/3 = 2/3, so most sessions keep returning to it.
Size Driver::PickSize() {
  if (size_ != kHomeSize && Below(2) == 0) {
    return kHomeSize;
  }
  Size size = size_;
  while (size == size_) {
    size = kSizes[Below(kSizes.size())];
  }
  return size;
}

// Both ends change together: the program's window and the emulator that interprets its output.
void Driver::ResizeTo(Size size, bool waitForRepaint) {
  size_ = size;
  pty_.terminal().SetSize(size.rows, size.columns);
  terminal_.Resize(size.rows, size.columns);
  if (waitForRepaint) {
    ++resizesSynced_;
    AwaitScreen(model_->screen(), Moment::kWaiting,
                "the repaint after a resize to " + std::to_string(size.columns) + "x" +
                    std::to_string(size.rows));
  } else {
    ++resizesWhileTyping_;
    // Run starts no further resize while typing until AwaitScreen has seen a match.
    resizeInFlight_ = true;
  }
}

void Driver::EchoCheck() {
  // A typed character and Backspace: the line is as before, but each shows
  // on the terminal, so that seeing the model's screen proves the program
  // took them. A full line drops the character: erase first then.
  const bool full = model_->input().length >= zl::InputBuffer::kCapacity;
  const std::string_view order = full ? "\x7fx" : "x\x7f";
  for (const char c : order) {
    const zl::TextScreen before = model_->screen();
    const std::uint8_t byte[] = {static_cast<std::uint8_t>(c)};
    std::vector<zl::Key> keys;
    decoder_.Feed(byte, keys);
    model_->Push(keys);
    model_->Settle();
    // The model is already past this key, so the screen waited for next is the one after it.
    Type(std::string_view(&c, 1));
    AwaitScreen(model_->screen(), Moment::kWaiting, "an echo check");
    bool changed = before.cursorRow() != model_->screen().cursorRow() ||
                   before.cursorColumn() != model_->screen().cursorColumn();
    for (int row = 1; row <= zl::TextScreen::kHeight && !changed; ++row) {
      for (int column = 1; column <= before.width() && !changed; ++column) {
        changed = before.At(row, column) != model_->screen().At(row, column);
      }
    }
    // A key that leaves the model's screen unchanged matches at once and proves nothing, so it is
    // not counted.
    echoes_ += changed ? 1 : 0;
  }
}

void Driver::Checkpoint() {
  // The old size must match before a resize, or a late error in typing would be blamed on the
  // repaint.
  AwaitScreen(model_->screen(), Moment::kWaiting, "a checkpoint");
  if (Below(4) == 0) {
    ResizeTo(PickSize(), true);
  }
  EchoCheck();
  ++checkpoints_;
  nextCheckpoint_ = bytesSent_ + 1500 + Below(3000);
}

// Ends the last session on purpose: match, go back to the home size, then type lines chosen from
// where the model stands until menu choice 3 ends it.
void Driver::TypeTheWayOut() {
  AwaitScreen(model_->screen(), Moment::kWaiting, "the start of the way out");
  if (size_ != kHomeSize) {
    ResizeTo(kHomeSize, true);
  }
  EchoCheck();
  ++checkpoints_;
  const std::uint64_t before = endedByChoice_;
  for (int line = 0; line < 100; ++line) {
    if (TypeLine(Typist::TowardsTheEnd(Locate(model_->screen())) + "\r")) {
      // TypeLine also returns true for a run-time error, so the counter shows which ending it was.
      if (endedByChoice_ != before + 1) {
        Fail("internal: the way out did not end with choice 3");
      }
      return;
    }
  }
  Fail("internal: no way to menu choice 3 within 100 lines");
}

// The outer loop runs sessions, the inner one types lines. Once the byte budget is reached, the
// session is led to choice 3 and the figures are printed; a mismatch leaves by exception instead.
int Driver::Run() {
  const auto start = Clock::now();
  bool done = false;
  while (!done) {
    StartSession();
    for (;;) {
      // Checked between lines only, so the total goes over the budget by the end of the last line
      // and the way out.
      if (bytesSent_ >= options_.bytes) {
        TypeTheWayOut();
        done = true;
        break;
      }
      const Where where = Locate(model_->screen());
      ++linesAt_[static_cast<std::size_t>(where)];
      // About one line in 150. While a resize is in flight nothing is drawn, since && stops first.
      const bool resize = !resizeInFlight_ && Below(150) == 0;
      if (TypeLine(typist_->Line(where) + "\r", resize)) {
        break;
      }
      if (bytesSent_ >= nextCheckpoint_) {
        Checkpoint();
      }
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The casts match %llu on platforms where std::uint64_t is another type, such as unsigned long.
  std::printf("bytes sent:   %llu (%llu lines)\n", static_cast<unsigned long long>(bytesSent_),
              static_cast<unsigned long long>(lines_));
  std::printf(
      "sessions:     %llu (%llu ended by choice 3, %llu by a run-time error; "
      "%llu refusals to start on a small terminal)\n",
      static_cast<unsigned long long>(sessions_), static_cast<unsigned long long>(endedByChoice_),
      static_cast<unsigned long long>(endedByError_), static_cast<unsigned long long>(refusals_));
  std::printf("resizes:      %llu (%llu at checkpoints, %llu while typing)\n",
              static_cast<unsigned long long>(resizesSynced_ + resizesWhileTyping_),
              static_cast<unsigned long long>(resizesSynced_),
              static_cast<unsigned long long>(resizesWhileTyping_));
  std::printf("checkpoints:  %llu passed (%llu echoes seen)\n",
              static_cast<unsigned long long>(checkpoints_),
              static_cast<unsigned long long>(echoes_));
  std::printf("lines typed at:");
  for (std::size_t where = 0; where < linesAt_.size(); ++where) {
    std::printf("%s %s %llu", where == 0 ? "" : ",",
                std::string(NameOf(static_cast<Where>(where))).c_str(),
                static_cast<unsigned long long>(linesAt_[where]));
  }
  std::printf("\n");
  // Clamped moves are reported as a figure and do not fail the run.
  if (terminal_.clampedMoves() != 0) {
    std::printf("cursor moves past the terminal's edge (clamped): %llu, the first %s\n",
                static_cast<unsigned long long>(terminal_.clampedMoves()),
                terminal_.firstClampedMove().c_str());
  }
  std::printf("elapsed:      %.1f s\n", seconds);
  return 0;
}

// The whole text must be digits and fit 64 bits; a minus sign or empty text fails. `value` can
// change on failure: "12x" stores 12 and returns false, so callers must drop it.
bool ParseNumber(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

int Usage() {
  std::fprintf(stderr,
               "usage: zorbis-lab-stress [--bytes N] [--seed S] [--binary PATH] "
               "[--failure-log FILE]\n");
  // Status 2 means a wrong command line; 1 is kept for a mismatch or another error.
  return 2;
}

}  // namespace
}  // namespace zl::stress

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  zl::stress::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Every option takes a value, so a last argument standing alone is wrong whatever it says.
    if (i + 1 >= argc) {
      return zl::stress::Usage();
    }
    const std::string_view value = argv[++i];
    if (argument == "--bytes") {
      if (!zl::stress::ParseNumber(value, options.bytes)) {
        return zl::stress::Usage();
      }
    } else if (argument == "--seed") {
      if (!zl::stress::ParseNumber(value, options.seed)) {
        return zl::stress::Usage();
      }
    } else if (argument == "--binary") {
      options.binary = value;
    } else if (argument == "--failure-log") {
      options.failureLog = value;
    } else {
      return zl::stress::Usage();
    }
  }
  std::printf("zorbis-lab-stress: %llu bytes, seed %llu, program %s\n",
              static_cast<unsigned long long>(options.bytes),
              static_cast<unsigned long long>(options.seed), options.binary.c_str());
  // When stdout is a file or pipe it is buffered, and without the flush this line could stay
  // unseen until the end of a long run.
  std::fflush(stdout);
  try {
    zl::stress::Driver driver(options);
    return driver.Run();
  } catch (const zl::stress::Failure& failure) {
    std::fprintf(stderr, "MISMATCH: %s\n", failure.what());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorbis-lab-stress: %s\n", error.what());
    return 1;
  }
}
