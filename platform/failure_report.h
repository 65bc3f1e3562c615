#pragma once
// Failures caught instead of ending the program: an exception escaping the body of a worker thread
// or a handler of the UI thread's event loop. Each is written to stderr with what was being done
// and handed to the reporter the application installs (which tells the user); without one it is
// only written.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class FailureReporter {
public:
    virtual ~FailureReporter() = default;
    // Called on the failing thread: must not wait for another thread. `doing` says what was
    // being done, `reason` what went wrong (the innermost exception's text).
    virtual void Report(const std::string& doing, const std::string& reason) = 0;
};

// Installs the reporter (null: none). Once this returns, the previous one is never called again.
void SetFailureReporter(FailureReporter* reporter);

// What a layer adds to an exception passing through it, by std::throw_with_nested.
class FailureContext : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Inside a catch block: throws the exception being handled again, nested in `doing`.
[[noreturn]] void RethrowWithContext(const std::string& doing);

struct FailureDescription {
    std::string doing;   // the contexts the exception passed through, outermost first
    std::string reason;  // the text of the exception itself
};

// Describes an exception; `doing` is put before the contexts it carries.
FailureDescription DescribeException(const std::exception_ptr& error, std::string_view doing);

// Writes "marlet: <doing> failed: <reason>" to stderr. Never throws.
void LogFailure(const FailureDescription& failure) noexcept;
// Logs and reports. Never throws.
void ReportFailure(const FailureDescription& failure) noexcept;
// Inside a catch block: reports the exception being handled as a failure of `doing`; returns its reason.
std::string ReportCurrentException(std::string_view doing) noexcept;

// Runs body; whatever it throws is reported as a failure of `doing`. Returns the failure's reason
// when body threw, nothing when it returned.
template <typename Body>
std::optional<std::string> RunGuarded(std::string_view doing, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return std::nullopt;
    } catch (...) {
        return ReportCurrentException(doing);
    }
}

}  // namespace platform
