#include "platform/desktop/tray_icon.h"

#include <atomic>
#include <cstdio>

namespace platform {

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
}

bool TrayIcon::Show() {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    static std::atomic_flag told = ATOMIC_FLAG_INIT;
    if (!told.test_and_set())
      std::fputs("marlet: no notification area; running without a tray icon\n", stderr);
    return false;
  }
  icon_.show();
  return true;
}

void TrayIcon::Hide() { icon_.hide(); }

}  // namespace platform
