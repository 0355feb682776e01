// Each test runs in a process of its own (gtest_discover_tests): the service
// accepts one configuration per process.

#include <Foundation/Foundation.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <service/HostedService.h>
#include <service/HostedServiceInternal.h>
#include <support/TemporaryFolder.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace {

using service::internal::configureFromBundle;
using service::internal::runningParts;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace fs = std::filesystem;

// The body is placed verbatim between the XML header and the closing tag, with no escaping.
std::string xmlPropertyList(std::string_view body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
)" + std::string(body) +
         "\n</plist>\n";
}

// A dictionary with a single ApplicationIdentifier string; the identifier is inserted unescaped,
// so values holding XML markup would change the document.
std::string optionsWithIdentifier(std::string_view identifier) {
  return xmlPropertyList("<dict><key>ApplicationIdentifier</key><string>" + std::string(identifier) +
                         "</string></dict>");
}

// Each test gets its own temporary folder as the application package and an NSBundle over it; the
// options file lives at its top as ServiceOptions.plist.
class ServiceTest : public testing::Test {
protected:
  void writeOptions(std::string_view contents) const {
    testsupport::writeFile(package.path() / "ServiceOptions.plist", contents);
  }
  [[nodiscard]] std::string optionsPath() const { return (package.path() / "ServiceOptions.plist").string(); }

  NSAutoreleasePool pool;
  testsupport::TemporaryFolder package;
  RefPtr<NSBundle> bundle = adoptRef(new NSBundle(package.path()));
};

// The identifier mixes letters, digits and each punctuation kind used below, and must not appear
// in stderr; a second configuration raises "already configured" and the five parts stay as they
// were.
TEST_F(ServiceTest, ConfiguresOnceStartingEveryPartWithoutTracingTheIdentifier) {
  constexpr std::string_view identifier = "tarvolino.test:7-unlogged_value";
  writeOptions(optionsWithIdentifier(identifier));
  // Only meaningful because each test runs in a fresh process, where nothing has been started yet.
  ASSERT_THAT(runningParts(), IsEmpty());

  testing::internal::CaptureStderr();
  configureFromBundle(*bundle);
  const auto trace = testing::internal::GetCapturedStderr();

  EXPECT_THAT(runningParts(), ElementsAre("analytics", "crash reporting", "push messaging", "installation identifiers",
                                          "session events"));
  EXPECT_THAT(trace, HasSubstr("service info: analytics started"));
  EXPECT_THAT(trace, Not(HasSubstr(identifier)));

  try {
    configureFromBundle(*bundle);
    ADD_FAILURE() << "a second configuration was accepted";
  } catch (const NSException& exception) {
    EXPECT_THAT(exception.reason(), HasSubstr("already configured"));
  }
  EXPECT_EQ(runningParts().size(), 5U);
}

// No options file is written, so the first call raises; it starts nothing and is not counted as
// the one configuration, so the later valid call succeeds.
TEST_F(ServiceTest, FailedConfigurationStartsNothingAndDoesNotCount) {
  EXPECT_THROW(configureFromBundle(*bundle), NSException);
  EXPECT_THAT(runningParts(), IsEmpty());

  writeOptions(optionsWithIdentifier("tarvolino.test"));
  configureFromBundle(*bundle);
  EXPECT_EQ(runningParts().size(), 5U);
}

TEST_F(ServiceTest, AcceptsBinaryPropertyList) {
  // The binary form of {ApplicationIdentifier = "tarvolino.binary:2"}.
  constexpr std::string_view binary(
      "bplist00\xd1\x01\x02_\x10\x15"
      "ApplicationIdentifier_\x10\x12tarvolino.binary:2\x08\x0b#\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00"
      "\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
      "8",
      91);
  // The length 91 is given explicitly because the data holds zero bytes that would otherwise end
  // the string early.
  writeOptions(binary);

  configureFromBundle(*bundle);

  EXPECT_EQ(runningParts().size(), 5U);
}

// Uses the real main bundle rather than the fixture: the reason must name the options path inside
// the main bundle's folder, which is checked not to exist beforehand.
TEST(HostedService, ConfigureReadsTheMainBundle) {
  const NSAutoreleasePool pool;
  // The test executable's folder is no application package.
  const auto expectedFile = (NSBundle::mainBundle()->bundlePath() / "ServiceOptions.plist").string();
  ASSERT_FALSE(fs::exists(expectedFile));

  try {
    service::HostedService::configure();
    ADD_FAILURE() << "configured without an options file";
  } catch (const NSException& exception) {
    EXPECT_THAT(exception.reason(), HasSubstr(expectedFile));
  }
}

// PrintTo makes gtest show only the label, so the 128-character case does not flood test names or
// output.
struct GoodIdentifier {
  const char* label;
  std::string identifier;
};

void PrintTo(const GoodIdentifier& good, std::ostream* out) { *out << good.label; }

class AcceptedIdentifier : public ServiceTest, public testing::WithParamInterface<GoodIdentifier> {};

TEST_P(AcceptedIdentifier, Configures) {
  writeOptions(optionsWithIdentifier(GetParam().identifier));
  configureFromBundle(*bundle);
  EXPECT_EQ(runningParts().size(), 5U);
}

// Accepted limits: single letter, single digit, every punctuation kind, and 128 characters, one
// fewer than the rejected long case.
INSTANTIATE_TEST_SUITE_P(Formats, AcceptedIdentifier,
                         testing::Values(GoodIdentifier{"oneLetter", "a"}, GoodIdentifier{"oneDigit", "7"},
                                         GoodIdentifier{"everyKind", "Tarvolino.app_01:prod-2"},
                                         GoodIdentifier{"longest", std::string(128, 'x')}),
                         [](const testing::TestParamInfo<GoodIdentifier>& info) {
                           return std::string(info.param.label);
                         });

// One rejected options file: contents to write, the phrase the reason must contain, and any
// identifier value that must stay out of both stderr and the reason.
struct BadOptions {
  const char* label;
  std::optional<std::string> contents;  // none: no file at all
  std::string fault;
  std::string secret;  // an identifier value that must not show; empty when none
};

void PrintTo(const BadOptions& bad, std::ostream* out) { *out << bad.label; }

class RejectedOptions : public ServiceTest, public testing::WithParamInterface<BadOptions> {};

// Every rejection must name the options file's full path and the fault, start no part, and, when a
// secret is given, keep it out of both stderr and the reason.
TEST_P(RejectedOptions, RaiseNamingFileAndFault) {
  const auto& bad = GetParam();
  if (bad.contents) {
    writeOptions(*bad.contents);
  }

  testing::internal::CaptureStderr();
  std::string reason;
  try {
    configureFromBundle(*bundle);
    ADD_FAILURE() << "configured";
  } catch (const NSException& exception) {
    reason = exception.reason();
  }
  const auto trace = testing::internal::GetCapturedStderr();

  EXPECT_THAT(reason, HasSubstr(optionsPath()));
  EXPECT_THAT(reason, HasSubstr(bad.fault));
  EXPECT_THAT(runningParts(), IsEmpty());
  if (!bad.secret.empty()) {
    EXPECT_THAT(trace, Not(HasSubstr(bad.secret)));
    EXPECT_THAT(reason, Not(HasSubstr(bad.secret)));
  }
}

// File-level faults come first (missing, not a property list, empty, array root, key absent,
// non-string value), then malformed identifiers: empty, a relative path, 129 characters, an inner
// space and a leading dash.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedOptions,
    testing::Values(BadOptions{"missing", std::nullopt, "is missing", ""},
                    BadOptions{"notPropertyList", "ApplicationIdentifier = tarvolino", "is not a property list", ""},
                    BadOptions{"empty", "", "is not a property list", ""},
                    BadOptions{"rootArray", xmlPropertyList("<array><string>tarvolino.test</string></array>"),
                               "does not hold a dictionary", ""},
                    BadOptions{"identifierAbsent", xmlPropertyList("<dict><key>Other</key><string>x</string></dict>"),
                               "has no ApplicationIdentifier", ""},
                    BadOptions{"identifierNotString",
                               xmlPropertyList("<dict><key>ApplicationIdentifier</key><integer>4242</integer></dict>"),
                               "ApplicationIdentifier that is not a string", ""},
                    BadOptions{"identifierEmpty", optionsWithIdentifier(""), "malformed ApplicationIdentifier", ""},
                    BadOptions{"identifierPath", optionsWithIdentifier("../secretpath"),
                               "malformed ApplicationIdentifier", "../secretpath"},
                    BadOptions{"identifierTooLong", optionsWithIdentifier(std::string(129, 's')),
                               "malformed ApplicationIdentifier", std::string(129, 's')},
                    BadOptions{"identifierWithSpace", optionsWithIdentifier("secret value"),
                               "malformed ApplicationIdentifier", "secret value"},
                    BadOptions{"identifierLeadingDash", optionsWithIdentifier("-secretdash"),
                               "malformed ApplicationIdentifier", "-secretdash"}),
    [](const testing::TestParamInfo<BadOptions>& info) { return std::string(info.param.label); });

}  // namespace
