// The seed the program takes from the clock when no --ticks is given: the
// tick of the local time of day, for any date the C library can name.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "e2e/plain/plain_program.hpp"
#include "support/files.hpp"

namespace zl::test {
namespace {

struct ClockCase {
  const char* name;
  const char* frozenAt;  // a faketime date, in UTC
  std::uint32_t tick;    // the tick of its time of day
  friend void PrintTo(const ClockCase& test, std::ostream* out) { *out << test.name; }
};

// Past 2262-04-11 23:47:16 UTC a 64-bit count of nanoseconds since 1970 no
// longer holds the time.
const ClockCase kClockCases[] = {
    {"LastSecondOf9999", "9999-12-31 23:59:59", 1'573'021},
    {"NoonAfter2262", "2262-04-12 12:00:00", 786'520},
    {"EarlyMorningIn2025", "2025-06-01 00:00:01", 18},
};

class ClockSeedTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockSeedTest, SeedsAsTheTickOfTheTimeOfDay) {
  const ClockCase& c = GetParam();
  const std::string keys =
      support::ReadFile(std::string(ZL_PLAIN_GOLDEN_DIR) + "/whole_session.keys");
  const Finished expected = RunWithInput({"--ticks", std::to_string(c.tick)}, keys);
  // The session must show its seed, or the comparison proves nothing.
  const Finished other = RunWithInput({"--ticks", std::to_string(c.tick + 1)}, keys);
  ASSERT_TRUE(expected.output != other.output);

  // faketime's frozen clock (-f without '@') gives every read the same time.
  support::Subprocess::Options program{
      .argv = {"faketime", "-f", c.frozenAt, ZORBIS_LAB_BINARY},
      .environment = {{"TERM", std::nullopt},
                      {"LC_ALL", "C.UTF-8"},
                      {"TZ", "UTC"},
                      // A sanitized build wants its run time loaded first.
                      {"ASAN_OPTIONS", "verify_asan_link_order=0"}}};
  program.input = support::Stream::Pipe();
  program.output = support::Stream::Pipe();
  program.errors = support::Stream::Pipe();
  const Finished clocked = support::Run(program, keys);
  ASSERT_EQ(clocked.status, 0) << clocked.errors;
  EXPECT_TRUE(SameTranscript(expected.output, clocked.output)) << "not seeded with tick " << c.tick;
}

INSTANTIATE_TEST_SUITE_P(Dates, ClockSeedTest, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& testCase) {
                           return std::string(testCase.param.name);
                         });

}  // namespace
}  // namespace zl::test
