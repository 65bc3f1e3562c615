/*
 * Translates Qt's tray activations into the owner's message pair and keeps trying to show the icon
 * when no notification area exists yet. Show either displays the icon at once or starts a timer
 * whose ticks repeat the test until an area appears or the checks run out.
 */
#include "platform/desktop/tray_icon.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

constexpr int kAreaCheckIntervalMs = 3000;
constexpr int kAreaChecks = 40;

}  // namespace

std::optional<unsigned> TrayMouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
        case QSystemTrayIcon::Trigger:
            return kTrayDoubleClick;
        case QSystemTrayIcon::Context:
            return kTrayContextClick;
        default:
            return std::nullopt;
    }
}

TrayIcon::TrayIcon(const QIcon& icon, const QString& tip, MessageHandler handler, QObject* parent)
    : QObject(parent), icon_(icon), handler_(std::move(handler)) {
    icon_.setToolTip(tip);
    connect(&icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (auto mouseMessage = TrayMouseMessage(reason)) handler_(kTrayIconMessage, *mouseMessage);
    });
    waitForArea_.setInterval(kAreaCheckIntervalMs);
    connect(&waitForArea_, &QTimer::timeout, this, &TrayIcon::CheckForNotificationArea);
}

bool TrayIcon::Show() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        static std::atomic_flag told = ATOMIC_FLAG_INIT;
        if (!told.test_and_set()) std::fputs("marlet: no notification area; running without a tray icon\n", stderr);
        // A repeated Show restores the full count: 40 checks, 3000 ms apart, are 120 seconds of
        // waiting.
        checksLeft_ = kAreaChecks;
        waitForArea_.start();
        return false;
    }
    icon_.show();
    return true;
}

void TrayIcon::Hide() {
    // Without this a later tick could show the icon again after it was hidden.
    waitForArea_.stop();
    icon_.hide();
}

void TrayIcon::CheckForNotificationArea() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        waitForArea_.stop();
        icon_.show();
    } else if (--checksLeft_ <= 0) {
        waitForArea_.stop();
    }
}

}  // namespace platform
