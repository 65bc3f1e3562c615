#include "transfer/ui/FinishedTransfersNotice.h"

#include "client/display_name.h"
#include "platform/failure_report.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <thread>

namespace transfer_ui {
namespace {

constexpr std::size_t kNamesShown = 3;
constexpr int kReplyTimeoutMs = 5000;

std::atomic<bool> sending{false};

// Connecting to a session bus that accepts but never answers blocks for good, so the notification
// goes out from a thread of its own; while one is stuck, later ones are dropped.
void SendDesktopNotification(const std::wstring& summary, const std::wstring& body) {
    if (sending.exchange(true)) return;
    QDBusMessage notify = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Servers may read the body as markup, hence the escaping.
    notify << QStringLiteral("marlet") << 0u << QStringLiteral("folder-download") << QString::fromStdWString(summary)
           << QString::fromStdWString(body).toHtmlEscaped() << QStringList() << QVariantMap() << -1;
    std::thread([notify] {
        platform::RunGuarded("sending the desktop notification of finished transfers", [&] {
            const QString name = QStringLiteral("marlet-notifications");
            {
                QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
                // Without a notification server the call just fails.
                if (bus.isConnected()) bus.call(notify, QDBus::Block, kReplyTimeoutMs);
            }
            QDBusConnection::disconnectFromBus(name);
        });
        sending = false;  // also after a failure, or no notification would ever go out again
    }).detach();
}

}  // namespace

FinishedTransfersNotice::FinishedTransfersNotice(std::function<bool()> mainWindowHidden)
    : mainWindowHidden_(std::move(mainWindowHidden)) {
    for (QTimer* timer : {&quiet_, &longest_}) {
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [this] { Show(); });
    }
    quiet_.setInterval(kQuietMs);
    longest_.setInterval(kLongestMs);
}

void FinishedTransfersNotice::TransferFinished(const std::wstring& fileName) {
    if (!mainWindowHidden_()) return;
    if (batch_.empty()) longest_.start();
    batch_.push_back(DisplayName(fileName));
    quiet_.start();
}

void FinishedTransfersNotice::Clear() {
    quiet_.stop();
    longest_.stop();
    batch_.clear();
}

void FinishedTransfersNotice::Show() {
    std::vector<std::wstring> batch;
    batch.swap(batch_);
    quiet_.stop();
    longest_.stop();
    if (batch.empty() || !mainWindowHidden_()) return;
    SendDesktopNotification(Summary(batch.size()), Body(batch));
}

bool FinishedTransfersNotice::IsSending() { return sending; }

std::wstring FinishedTransfersNotice::Summary(std::size_t count) {
    return count == 1 ? L"传输完成" : std::to_wstring(count) + L"个传输已完成";
}

std::wstring FinishedTransfersNotice::Body(const std::vector<std::wstring>& fileNames) {
    std::wstring body;
    for (std::size_t i = 0; i < fileNames.size() && i < kNamesShown; ++i) body += (i ? L"、" : L"") + fileNames[i];
    if (fileNames.size() > kNamesShown) body += L" 等" + std::to_wstring(fileNames.size()) + L"个文件";
    return body;
}

}  // namespace transfer_ui
