/*
 * Turns a caught exception into a pair of texts, writes it to stderr and passes it to the
 * installed reporter. Contexts are added with RethrowWithContext while the exception travels up,
 * and Describe later unwraps them from the outside in. One mutex guards the reporter pointer and
 * stays held during the report itself.
 */
#include "platform/failure_report.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

// Held while a report runs, so that replacing the reporter waits for reports under way.
std::mutex reporterMutex;
FailureReporter* installedReporter = nullptr;

// Recurses once per nested context. With `doing` "sync", a context "read" around a runtime_error
// "no data" gives doing "sync > read" and reason "no data". FailureContext must be caught before
// std::exception, its base, or the nesting would be lost.
void Describe(const std::exception_ptr& error, FailureDescription& into) {
    try {
        std::rethrow_exception(error);
    } catch (const FailureContext& context) {
        into.doing += into.doing.empty() ? "" : " > ";
        into.doing += context.what();
        try {
            std::rethrow_if_nested(context);
        } catch (...) {
            Describe(std::current_exception(), into);
        }
    } catch (const std::exception& e) {
        into.reason = e.what();
    } catch (...) {
        into.reason = "an exception of unknown type";
    }
}

}  // namespace

void SetFailureReporter(FailureReporter* reporter) {
    std::lock_guard lock(reporterMutex);
    installedReporter = reporter;
}

void RethrowWithContext(const std::string& doing) { std::throw_with_nested(FailureContext(doing)); }

FailureDescription DescribeException(const std::exception_ptr& error, std::string_view doing) {
    FailureDescription description{std::string(doing), {}};
    Describe(error, description);
    return description;
}

void LogFailure(const FailureDescription& failure) noexcept {
    std::fprintf(stderr, "marlet: %s failed: %s\n", failure.doing.c_str(), failure.reason.c_str());
}

void ReportFailure(const FailureDescription& failure) noexcept {
    LogFailure(failure);
    // The mutex is not recursive, so a Report implementation must not call ReportFailure or
    // SetFailureReporter on its own thread.
    std::lock_guard lock(reporterMutex);
    if (installedReporter == nullptr) return;
    try {
        installedReporter->Report(failure.doing, failure.reason);
    } catch (...) {
        // Reporting it again would fail the same way; the failure is in the log already.
        std::fputs("marlet: the failure could not be reported\n", stderr);
    }
}

std::string ReportCurrentException(std::string_view doing) noexcept {
    FailureDescription failure = DescribeException(std::current_exception(), doing);
    ReportFailure(failure);
    return std::move(failure.reason);
}

}  // namespace platform
