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

// Runs the program with `arguments` (shell words), input from /dev/null.
Outcome RunProgram(const std::string& arguments) {
  std::array<char, 32> errPath{};
  std::snprintf(errPath.data(), errPath.size(), "/tmp/zl-options-XXXXXX");
  const int errFd = ::mkstemp(errPath.data());
  EXPECT_GE(errFd, 0);
  ::close(errFd);

  const std::string command = std::string("LC_ALL=C.UTF-8 '") + ZORBIS_LAB_BINARY + "' " +
                              arguments + " </dev/null 2>'" + errPath.data() + "'";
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
    {"--help", 0, {"Usage: zorbis-lab", "--ticks", "ESCDELAY", "NO_COLOR", "CGASNOWCHK"}, nullptr},
    {"--ticks 12 --help", 0, {"Usage: zorbis-lab"}, nullptr},
    {"--version", 0, {}, nullptr, "zorbis-lab " ZORBIS_LAB_VERSION "\n"},
    {"--bogus", 2, {}, "zorbis-lab: unknown option '--bogus' (try --help)\n"},
    {"--ticks 1573040", 2, {}, ", not '1573040' (try --help)\n"},
    {"--ticks", 2, {}, "--ticks needs a tick count (try --help)\n"},
    {"--help=1", 2, {}, "takes no value (try --help)\n"},
};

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

}  // namespace
