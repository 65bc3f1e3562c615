#pragma once
// A failure reporter for tests: installed for its lifetime, it records every report, from any thread.

#include "platform/failure_report.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct ReportedFailure {
    std::string doing;
    std::string reason;
};

class RecordingReporter : public platform::FailureReporter {
public:
    RecordingReporter() { platform::SetFailureReporter(this); }
    ~RecordingReporter() override { platform::SetFailureReporter(nullptr); }
    RecordingReporter(const RecordingReporter&) = delete;
    RecordingReporter& operator=(const RecordingReporter&) = delete;

    void Report(const std::string& doing, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        reports_.push_back({doing, reason});
        changed_.notify_all();
    }

    std::vector<ReportedFailure> Reports() const {
        std::lock_guard lock(mutex_);
        return reports_;
    }

    // Waits until `count` reports have come (a generous limit against a hang); true when they have.
    bool WaitFor(std::size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return reports_.size() >= count; });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<ReportedFailure> reports_;
};

}  // namespace testsupport
