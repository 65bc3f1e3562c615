#pragma once

// The program's icon in the notification area. Its activations reach the owner as the window
// message the main window handles for the tray: message 1024 with the mouse message 515 (show the
// main window) or 516 (open the tray menu).

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>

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
    // the program goes on without one, a note is written once per process, and false is returned;
    // the icon then still appears if a notification area comes up within the next minutes (the
    // program may start with the session, before the panel is there).
    bool Show();
    void Hide();

private:
    void CheckForNotificationArea();

    QSystemTrayIcon icon_;
    MessageHandler handler_;
    QTimer waitForArea_;
    int checksLeft_ = 0;
};

}  // namespace platform
