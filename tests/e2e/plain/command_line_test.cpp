// The real program's answers to --help, --version, a bad command line and
// standard streams it cannot use: status, standard output and standard
// error.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/run.hpp"
#include "support/subprocess.hpp"

namespace zl::test {
namespace {

// Sets up the program's standard descriptors as the shell would for these
// redirections (words apart by blanks; "<&-", ">&-", "2>&-", "<path",
// ">path").
void Redirect(std::string_view redirections, support::Subprocess::Options& options) {
  std::istringstream words{std::string(redirections)};
  for (std::string word; words >> word;) {
    if (word == "<&-") {
      options.input = support::Stream::Closed();
    } else if (word == ">&-") {
      options.output = support::Stream::Closed();
    } else if (word == "2>&-") {
      options.errors = support::Stream::Closed();
    } else if (word.size() > 1 && word[0] == '<') {
      options.input = support::Stream::File(word.substr(1));
    } else if (word.size() > 1 && word[0] == '>') {
      options.output = support::Stream::File(word.substr(1));
    } else {
      ADD_FAILURE() << "no such redirection here: " << word;
    }
  }
}

// Runs the program with `arguments`, input from /dev/null, then
// `redirections` applied.
support::Finished RunBinary(const std::vector<std::string>& arguments,
                            std::string_view redirections = "") {
  support::Subprocess::Options options{.argv = {ZORBIS_LAB_BINARY},
                                       .environment = {{"LC_ALL", "C.UTF-8"}},
                                       .input = support::Stream::File("/dev/null"),
                                       .output = support::Stream::Pipe(),
                                       .errors = support::Stream::Pipe()};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  Redirect(redirections, options);
  support::Finished finished = support::Run(options);
  EXPECT_FALSE(finished.stuck) << "the program did not end";
  return finished;
}

struct CommandCase {
  std::vector<std::string> arguments;
  int status;
  std::vector<const char*> outHolds;  // standard output holds each
  const char* errEndsWith;            // nullptr: standard error stays empty
  const char* outIs = nullptr;        // standard output exactly, when given
};

const CommandCase kCommandCases[] = {
    {{"-h"}, 0, {"Usage: zorbis-lab"}, nullptr},
    {{"-V"}, 0, {}, nullptr, "zorbis-lab " ZORBIS_LAB_VERSION "\n"},
    {{"--", "--help"}, 2, {}, "unexpected argument '--help' (try --help)\n"},
    // Control bytes in an argument never reach the terminal: an OSC that
    // would set its title, CSI as one byte and as UTF-8.
    {{"\033]0;pwned\007"}, 2, {}, "unexpected argument '\\033]0;pwned\\a' (try --help)\n"},
    {{"--ticks", "\2332J"}, 2, {}, "not '\\2332J' (try --help)\n"},
    {{"--ticks", "\302\2332J"}, 2, {}, "not '\\302\\2332J' (try --help)\n"},
    {{"--ticks", "\303\251"}, 2, {}, "not '\303\251' (try --help)\n"},
    {{"--help"},
     0,
     {"Usage: zorbis-lab", "--ticks", "ESCDELAY", "NO_COLOR", "CGASNOWCHK",
      "Menu choice 3 ends the program", "Ctrl-C does not", "stty erase", "\"\\r\"", "LC_CTYPE"},
     nullptr},
    {{"--ticks", "12", "--help"}, 0, {"Usage: zorbis-lab"}, nullptr},
    {{"--version"}, 0, {}, nullptr, "zorbis-lab " ZORBIS_LAB_VERSION "\n"},
    {{"--bogus"}, 2, {}, "zorbis-lab: unknown option '--bogus' (try --help)\n"},
    {{"--ticks", "1573040"}, 2, {}, ", not '1573040' (try --help)\n"},
    {{"--ticks"}, 2, {}, "--ticks needs a tick count (try --help)\n"},
    {{"--help=1"}, 2, {}, "takes no value (try --help)\n"},
};

// The arguments as a shell command line shows them.
std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string shown;
  for (const std::string& argument : arguments) {
    shown += (shown.empty() ? "" : " ") + argument;
  }
  return shown;
}

// The help is plain ASCII, so that it reads the same in every locale.
TEST(CommandLineOptionsTest, HelpIsAscii) {
  const support::Finished result = RunBinary({"--help"});
  for (const char c : result.output) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int{c};
  }
}

TEST(CommandLineOptionsTest, AnswersHelpVersionAndUsageErrors) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(CommandLine(c.arguments));
    const support::Finished result = RunBinary(c.arguments);
    EXPECT_EQ(result.status, c.status);
    if (c.outIs != nullptr) {
      EXPECT_EQ(result.output, c.outIs);
    }
    for (const char* text : c.outHolds) {
      EXPECT_NE(result.output.find(text), std::string::npos) << text << "\nin:\n" << result.output;
    }
    if (c.errEndsWith == nullptr) {
      EXPECT_EQ(result.errors, "");
      continue;
    }
    EXPECT_EQ(result.output, "") << "a usage error writes nothing to standard output";
    EXPECT_TRUE(result.errors.starts_with("zorbis-lab: ")) << result.errors;
    EXPECT_TRUE(result.errors.ends_with(c.errEndsWith)) << result.errors;
    EXPECT_EQ(result.errors.find('\n'), result.errors.size() - 1) << "one line: " << result.errors;
  }
}

struct ClosedCase {
  std::vector<std::string> arguments;
  const char* redirections;
  int status;
  const char* outHolds;  // nullptr: standard output stays empty
  const char* err;
};

// A closed standard descriptor ends the program at once, with a reason where
// standard error is open to take one; with standard input closed the program
// would otherwise wait on a descriptor of its own for ever.
const ClosedCase kClosedCases[] = {
    {{}, "<&-", 1, nullptr, "zorbis-lab: standard input is closed\n"},
    {{"--ticks", "5"}, "<&- >/dev/null", 1, nullptr, "zorbis-lab: standard input is closed\n"},
    {{}, ">&-", 1, nullptr, "zorbis-lab: standard output is closed\n"},
    {{"--help"}, ">&-", 1, nullptr, "zorbis-lab: standard output is closed\n"},
    {{"--help"}, "<&-", 0, "Usage: zorbis-lab", ""},
    {{"--help"}, "2>&-", 0, "Usage: zorbis-lab", ""},
    {{"--bogus"}, "2>&-", 2, nullptr, ""},
    {{}, "<&- 2>&-", 1, nullptr, ""},
};

TEST(CommandLineOptionsTest, ClosedStandardDescriptorsEndItAtOnce) {
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(CommandLine(c.arguments) + " " + c.redirections);
    const support::Finished result = RunBinary(c.arguments, c.redirections);
    EXPECT_EQ(result.status, c.status);
    if (c.outHolds == nullptr) {
      EXPECT_EQ(result.output, "");
    } else {
      EXPECT_NE(result.output.find(c.outHolds), std::string::npos) << result.output;
    }
    EXPECT_EQ(result.errors, c.err);
  }
}

// Standard streams that fail once the program runs: a message that names
// the stream, and status 1; a pipe whose reader has gone ends the program as
// it ends a filter, quietly, of SIGPIPE.
struct FailingStreamCase {
  const char* name;
  const char* redirections;  // the program's input is the recorded keys unless given
  int status;
  const char* err;
};

const FailingStreamCase kFailingStreamCases[] = {
    {"FullDisk", ">/dev/full", 1,
     "zorbis-lab: writing to standard output: No space left on device\n"},
    {"InputADirectory", "</ >/dev/null", 1, "zorbis-lab: reading standard input: Is a directory\n"},
};

TEST(CommandLineOptionsTest, StandardStreamsThatFailSayWhich) {
  for (const FailingStreamCase& c : kFailingStreamCases) {
    SCOPED_TRACE(c.name);
    const support::Finished result = RunBinary({"--ticks", "0"}, c.redirections);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.errors, c.err);
  }
}

TEST(CommandLineOptionsTest, APipeWhoseReaderHasGoneEndsItQuietlyAsAFilter) {
  // A write end whose every reader has closed: opened through a fifo held
  // open for reading meanwhile, which the shell then closes.
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("zl-pipe-" + std::to_string(::getpid()));
  std::filesystem::create_directories(directory);
  const std::string fifo = (directory / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const support::Finished result =
      support::Run({.argv = {"/bin/sh", "-c",
                             "exec 3<>\"$1\" 4>\"$1\" 3<&-; "
                             "\"$0\" --ticks 0 </dev/null >&4; echo \"status $?\"",
                             ZORBIS_LAB_BINARY, fifo},
                    .environment = {{"LC_ALL", "C.UTF-8"}},
                    .input = support::Stream::File("/dev/null"),
                    .output = support::Stream::Pipe(),
                    .errors = support::Stream::Pipe()});
  std::filesystem::remove_all(directory);
  EXPECT_FALSE(result.stuck);
  EXPECT_EQ(result.output, "status " + std::to_string(128 + SIGPIPE) + "\n");
  EXPECT_EQ(result.errors, "");
}

}  // namespace
}  // namespace zl::test
