// The real program's answers to --help, --version and a bad command line:
// status, standard output and standard error.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with `arguments` (shell words), input from /dev/null,
// then `redirections` (shell words too, applied after those).
Outcome RunProgram(const std::string& arguments, const std::string& redirections = "") {
  std::array<char, 32> errPath{};
  std::snprintf(errPath.data(), errPath.size(), "/tmp/zl-options-XXXXXX");
  const int errFd = ::mkstemp(errPath.data());
  EXPECT_GE(errFd, 0);
  ::close(errFd);

  const std::string command = std::string("LC_ALL=C.UTF-8 timeout 10 '") + ZORBIS_LAB_BINARY +
                              "' " + arguments + " </dev/null 2>'" + errPath.data() + "' " +
                              redirections;
  Outcome outcome;
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  if (pipe == nullptr) {
    return outcome;
  }
  std::array<char, 4096> buffer{};
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
    outcome.out.append(buffer.data(), got);
  }
  const int wait = ::pclose(pipe);
  outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;

  std::ifstream err(errPath.data(), std::ios::binary);
  outcome.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  ::unlink(errPath.data());
  return outcome;
}

struct CommandCase {
  const char* arguments;  // shell words, after the locale's settings
  int status;
  std::vector<const char*> outHolds;  // standard output holds each
  const char* errEndsWith;            // nullptr: standard error stays empty
  const char* outIs = nullptr;        // standard output exactly, when given
};

const CommandCase kCommandCases[] = {
    {"-h", 0, {"Usage: zorbis-lab"}, nullptr},
    {"-V", 0, {}, nullptr, "zorbis-lab " ZORBIS_LAB_VERSION "\n"},
    {"-- --help", 2, {}, "unexpected argument '--help' (try --help)\n"},
    // Control bytes in an argument never reach the terminal: an OSC that
    // would set its title, CSI as one byte and as UTF-8.
    {"'\033]0;pwned\007'", 2, {}, "unexpected argument '\\033]0;pwned\\a' (try --help)\n"},
    {"--ticks '\2332J'", 2, {}, "not '\\2332J' (try --help)\n"},
    {"--ticks '\302\2332J'", 2, {}, "not '\\302\\2332J' (try --help)\n"},
    {"--ticks '\303\251'", 2, {}, "not '\303\251' (try --help)\n"},
    {"--help",
     0,
     {"Usage: zorbis-lab", "--ticks", "ESCDELAY", "NO_COLOR", "CGASNOWCHK",
      "Menu choice 3 ends the program", "Ctrl-C does not", "stty erase", "\"\\r\"", "LC_CTYPE"},
     nullptr},
    {"--ticks 12 --help", 0, {"Usage: zorbis-lab"}, nullptr},
    {"--version", 0, {}, nullptr, "zorbis-lab " ZORBIS_LAB_VERSION "\n"},
    {"--bogus", 2, {}, "zorbis-lab: unknown option '--bogus' (try --help)\n"},
    {"--ticks 1573040", 2, {}, ", not '1573040' (try --help)\n"},
    {"--ticks", 2, {}, "--ticks needs a tick count (try --help)\n"},
    {"--help=1", 2, {}, "takes no value (try --help)\n"},
};

// The help is plain ASCII, so that it reads the same in every locale.
TEST(CommandLineOptionsTest, HelpIsAscii) {
  const Outcome outcome = RunProgram("--help");
  for (const char c : outcome.out) {
    ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "byte " << int{c};
  }
}

TEST(CommandLineOptionsTest, AnswersHelpVersionAndUsageErrors) {
  for (const CommandCase& c : kCommandCases) {
    SCOPED_TRACE(c.arguments);
    const Outcome outcome = RunProgram(c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    if (c.outIs != nullptr) {
      EXPECT_EQ(outcome.out, c.outIs);
    }
    for (const char* text : c.outHolds) {
      EXPECT_NE(outcome.out.find(text), std::string::npos) << text << "\nin:\n" << outcome.out;
    }
    if (c.errEndsWith == nullptr) {
      EXPECT_EQ(outcome.err, "");
      continue;
    }
    EXPECT_EQ(outcome.out, "") << "a usage error writes nothing to standard output";
    EXPECT_TRUE(outcome.err.starts_with("zorbis-lab: ")) << outcome.err;
    EXPECT_TRUE(outcome.err.ends_with(c.errEndsWith)) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  }
}

struct ClosedCase {
  const char* arguments;
  const char* redirections;
  int status;
  const char* outHolds;  // nullptr: standard output stays empty
  const char* err;
};

// A closed standard descriptor ends the program at once, with a reason where
// standard error is open to take one; with standard input closed the program
// would otherwise wait on a descriptor of its own for ever.
const ClosedCase kClosedCases[] = {
    {"", "<&-", 1, nullptr, "zorbis-lab: standard input is closed\n"},
    {"--ticks 5", "<&- >/dev/null", 1, nullptr, "zorbis-lab: standard input is closed\n"},
    {"", ">&-", 1, nullptr, "zorbis-lab: standard output is closed\n"},
    {"--help", ">&-", 1, nullptr, "zorbis-lab: standard output is closed\n"},
    {"--help", "<&-", 0, "Usage: zorbis-lab", ""},
    {"--help", "2>&-", 0, "Usage: zorbis-lab", ""},
    {"--bogus", "2>&-", 2, nullptr, ""},
    {"", "<&- 2>&-", 1, nullptr, ""},
};

TEST(CommandLineOptionsTest, ClosedStandardDescriptorsEndItAtOnce) {
  for (const ClosedCase& c : kClosedCases) {
    SCOPED_TRACE(std::string(c.arguments) + " " + c.redirections);
    const Outcome outcome = RunProgram(c.arguments, c.redirections);
    EXPECT_EQ(outcome.status, c.status);
    if (c.outHolds == nullptr) {
      EXPECT_EQ(outcome.out, "");
    } else {
      EXPECT_NE(outcome.out.find(c.outHolds), std::string::npos) << outcome.out;
    }
    EXPECT_EQ(outcome.err, c.err);
  }
}

}  // namespace
