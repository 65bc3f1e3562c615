#include "shell/FailureNotice.h"

#include "dialogs/CommonMsgDlg.h"
#include "duilib/UIWindowHost.h"

#include <QApplication>
#include <QString>

CFailureNotice::CFailureNotice() { platform::SetFailureReporter(this); }

CFailureNotice::~CFailureNotice() { platform::SetFailureReporter(nullptr); }

void CFailureNotice::Report(const std::string&, const std::string& reason) {
    // The failing thread may be any; the notice waits for the UI thread's next turn.
    QMetaObject::invokeMethod(
        &context_, [this, reason] { Show(reason); }, Qt::QueuedConnection);
}

std::wstring CFailureNotice::NoticeText(const std::string& reason) {
    return L"操作未能完成：" + QString::fromStdString(reason).toStdWString();
}

void CFailureNotice::Show(const std::string& reason) {
    if (showing_ || (reason == lastReason_ && std::chrono::steady_clock::now() - lastClosed_ < kRepeatQuiet)) return;
    showing_ = true;
    // Owned by the window in front, if it is one of ours, so the notice is seen over it.
    auto* owner = dynamic_cast<DuiLib::CWindowHost*>(QApplication::activeWindow());
    try {
        CCommonMsgDlg::Show(owner, CCommonMsgDlg::kWarning, NoticeText(reason));
    } catch (...) {
        // Reporting this would ask for another notice, which would fail the same way.
        platform::LogFailure(platform::DescribeException(std::current_exception(), "showing a failure notice"));
    }
    showing_ = false;
    lastReason_ = reason;
    lastClosed_ = std::chrono::steady_clock::now();
}
