#pragma once

// The program's icon in the notification area. Its activations reach the owner as the window
// message the main window handles for the tray: message 1024 with the mouse message 515 (show the
// main window) or 516 (open the tray menu).

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>
#include <optional>

namespace platform {

inline constexpr unsigned kTrayIconMessage = 1024;
inline constexpr unsigned kTrayDoubleClick = 515;
inline constexpr unsigned kTrayContextClick = 516;

// The mouse message an activation stands for, or nothing for one the program does not handle.
// A single click counts as the double click: many notification areas report only single clicks.
std::optional<unsigned> TrayMouseMessage(QSystemTrayIcon::ActivationReason reason);

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  // Receives (kTrayIconMessage, mouse message) for every handled activation.
  using MessageHandler = std::function<void(unsigned message, unsigned mouseMessage)>;

  TrayIcon(const QIcon& icon, const QString& tip, MessageHandler handler, QObject* parent = nullptr);

  // Shows the icon. Without a notification area (e.g. on a headless display) nothing is shown,
  // the program goes on without one, a note is written once per process, and false is returned.
  bool Show();
  void Hide();

 private:
  QSystemTrayIcon icon_;
  MessageHandler handler_;
};

}  // namespace platform
