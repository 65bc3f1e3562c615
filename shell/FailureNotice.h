#pragma once
// The user's side of a failure caught instead of ending the program: a warning in the common
// message dialog, "操作未能完成：" and the reason. The program installs one as the failure reporter
// for its whole run; reports from any thread are shown on the UI thread, one notice at a time.

#include "platform/failure_report.h"

#include <QObject>

#include <chrono>
#include <string>

class CFailureNotice : public platform::FailureReporter {
public:
    // A reason whose notice was closed within this time is only logged, so a failure that keeps coming back
    // does not keep the user closing notices.
    static constexpr std::chrono::seconds kRepeatQuiet{60};

    // Installs itself as the reporter; lives on the UI thread.
    CFailureNotice();
    ~CFailureNotice() override;
    CFailureNotice(const CFailureNotice&) = delete;
    CFailureNotice& operator=(const CFailureNotice&) = delete;

    void Report(const std::string& doing, const std::string& reason) override;

    static std::wstring NoticeText(const std::string& reason);

private:
    // UI thread. A failure while a notice is up, the notice's own included, is only logged.
    void Show(const std::string& reason);

    QObject context_;  // owns the queued calls to Show
    bool showing_ = false;
    std::string lastReason_;
    std::chrono::steady_clock::time_point lastClosed_;
};
