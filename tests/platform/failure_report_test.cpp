/*
 * Exercises the path of a failure from a throwing body to its description, the log on stderr and
 * the installed reporter. Contexts are added while an exception unwinds, and DescribeException
 * turns the result into a "doing" chain and a reason. RunGuarded is checked from the outside: its
 * return value, the log text and what the reporter received. The reporter is shared by the whole
 * process, so each test that installs one has to leave none of its own behind.
 */
#include "platform/failure_report.h"

#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using testsupport::RecordingReporter;

struct DescriptionCase {
    const char* name;
    std::function<void()> thrower;
    std::string doing;
    std::string reason;
};

// What a layer does when an exception passes through it on its way out.
void Through(const std::string& context, const std::function<void()>& inner) {
    // The catch-all also covers values not derived from std::exception, such as the thrown ints
    // below, so these collect contexts as well.
    try {
        inner();
    } catch (...) {
        platform::RethrowWithContext(context);
    }
}

TEST(FailureReport, DescribesTheReasonAndTheContextsTheExceptionPassedThrough) {
    // Contexts run from the outside in. For "nested twice" the inner Through adds the notification
    // click first and the outer one adds the window message later, yet the window comes first in
    // the text, and the "saving" given to DescribeException leads the chain.
    const DescriptionCase cases[] = {
        {"plain", [] { throw std::runtime_error("disk full"); }, "saving", "disk full"},
        {"not a std::exception", [] { throw 42; }, "saving", "an exception of unknown type"},
        {"nested twice",
         [] {
             Through("window main, message 2027",
                     [] { Through("notification click from control ok", [] { throw std::logic_error("boom"); }); });
         },
         "saving > window main, message 2027 > notification click from control ok", "boom"},
        {"context around a foreign type", [] { Through("timer 3", [] { throw 7; }); }, "saving > timer 3",
         "an exception of unknown type"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::exception_ptr error;
        try {
            c.thrower();
        } catch (...) {
            // The exception_ptr keeps the exception alive after the handler ends, so it can be
            // described outside the catch block.
            error = std::current_exception();
        }
        const platform::FailureDescription description = platform::DescribeException(error, "saving");
        EXPECT_EQ(description.doing, c.doing);
        EXPECT_EQ(description.reason, c.reason);
    }
}

TEST(FailureReport, AWorkerThatThrowsIsLoggedAndReportedAndItsThreadEndsNormally) {
    RecordingReporter reporter;
    std::optional<std::string> returned;
    testing::internal::CaptureStderr();
    // An exception leaving a thread's function would end the process through std::terminate, so
    // reaching the checks already shows that the guard held. The join makes it sound to read what
    // the worker wrote without a lock.
    std::thread([&] {
        returned = platform::RunGuarded("copying a file", [] { throw std::runtime_error("no space left"); });
    }).join();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(returned, "no space left");
    ASSERT_EQ(reporter.Reports().size(), 1u);
    EXPECT_EQ(reporter.Reports()[0].doing, "copying a file");
    EXPECT_EQ(reporter.Reports()[0].reason, "no space left");
    EXPECT_NE(log.find("marlet: copying a file failed: no space left"), std::string::npos) << log;
}

TEST(FailureReport, NothingIsReportedForABodyThatReturnsNorToARemovedReporter) {
    RecordingReporter first;
    int ran = 0;
    // A body that returns yields nullopt, which sets success apart from a failure with any reason
    // text.
    EXPECT_EQ(platform::RunGuarded("counting", [&] { ++ran; }), std::nullopt);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(first.Reports().empty());

    RecordingReporter replaced;  // installs itself in place of the first
    // The capture only keeps the expected failure message out of the test output; its text is
    // dropped.
    testing::internal::CaptureStderr();
    platform::RunGuarded("counting", [] { throw std::runtime_error("late"); });
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.Reports().empty());
    EXPECT_EQ(replaced.Reports().size(), 1u);
}

// A reporter failing in turn must not take the guard, or the thread it protects, down with it.
TEST(FailureReport, AReporterThatThrowsLeavesTheFailureInTheLog) {
    struct Throwing : platform::FailureReporter {
        void Report(const std::string&, const std::string&) override { throw std::runtime_error("no UI"); }
    } throwing;
    platform::SetFailureReporter(&throwing);
    testing::internal::CaptureStderr();
    const auto reason = platform::RunGuarded("loading", [] { throw std::runtime_error("bad file"); });
    const std::string log = testing::internal::GetCapturedStderr();
    // The reporter is a local object registered by address, so it is taken out before it goes out
    // of scope, and before the checks.
    platform::SetFailureReporter(nullptr);
    EXPECT_EQ(reason, "bad file");
    EXPECT_NE(log.find("marlet: loading failed: bad file"), std::string::npos) << log;
}

}  // namespace
