#pragma once
// Announces transfers that finish while the main window is hidden: one desktop notification
// (freedesktop Notifications over the session bus) per batch, never one per file. A batch ends
// when no transfer has finished for kQuietMs, or kLongestMs after its first one.

#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace transfer_ui {

class FinishedTransfersNotice {
public:
    static constexpr int kQuietMs = 1500;
    static constexpr int kLongestMs = 10000;

    // `mainWindowHidden` is asked when a transfer finishes and again before the batch is shown.
    explicit FinishedTransfersNotice(std::function<bool()> mainWindowHidden);

    // A transfer finished (UI thread).
    void TransferFinished(const std::wstring& fileName);
    // Drops the batch in progress (logout).
    void Clear();

    // True while a notification is on its way (its sender thread has not returned).
    static bool IsSending();

    // The texts of the notification for a batch.
    static std::wstring Summary(std::size_t count);
    static std::wstring Body(const std::vector<std::wstring>& fileNames);

private:
    void Show();

    std::function<bool()> mainWindowHidden_;
    std::vector<std::wstring> batch_;
    QTimer quiet_;
    QTimer longest_;
};

}  // namespace transfer_ui
