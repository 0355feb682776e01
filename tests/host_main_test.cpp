// The entry point, built unchanged against a fake UIApplicationMain and run
// as a process.

#include "support/Process.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing::HasSubstr;

namespace {

// One launch: the arguments placed after argv[0], and the value the fake UIApplicationMain is told
// to return through the environment.
struct Run {
  std::vector<std::string> arguments;
  int result;
};

class EntryPointTest : public testing::TestWithParam<Run> {};

TEST_P(EntryPointTest, HandsEverythingToUIApplicationMainAndReturnsItsResult) {
  const auto& run = GetParam();
  const testsupport::TemporaryFolder folder;
  // The fake reads its return value from FAKE_UIAPPLICATIONMAIN_RESULT, and both home variables
  // name a folder that does not exist, so every run sees the same surroundings.
  testsupport::Process process(HOST_MAIN_EXECUTABLE,
                               {.arguments = run.arguments,
                                .environment = {{"FAKE_UIAPPLICATIONMAIN_RESULT", std::to_string(run.result)},
                                                {"XDG_DATA_HOME", "/nonexistent"},
                                                {"HOME", "/nonexistent"}},
                                .outputFolder = folder.path()});

  // Only the low eight bits of the result survive as the exit status, so 3 stays 3, 255 stays 255,
  // and -1 & 0xff gives 255.
  EXPECT_EQ(process.wait(), run.result & 0xff);

  // argc counts argv[0] as well, so the four-argument case expects 5, and each argument, even the
  // empty one and the one holding a space, must arrive as one unchanged entry.
  std::string expected = "argc: " + std::to_string(run.arguments.size() + 1) + "\n" +
                         "argv[0]: " + std::string(HOST_MAIN_EXECUTABLE) + "\n";
  for (std::size_t index = 0; index < run.arguments.size(); ++index) {
    expected += "argv[" + std::to_string(index + 1) + "]: " + run.arguments[index] + "\n";
  }
  expected +=
      "principal: nil\n"
      "delegate: AppDelegate\n"
      "delegate class makes: an application delegate\n"
      "pool closed: name held by entry point: no\n";
  EXPECT_EQ(process.output(), expected);
  EXPECT_EQ(process.error(), "") << "the entry point writes nothing";
}

// The cases cover no arguments, awkward arguments, a nonzero result, the top of the exit range and
// a negative result that wraps.
INSTANTIATE_TEST_SUITE_P(Arguments, EntryPointTest,
                         testing::Values(Run{{}, 0}, Run{{"-a", "two words", "", "--flag=x"}, 0}, Run{{}, 3},
                                         Run{{"only"}, 255}, Run{{}, -1}));

}  // namespace
