#include "platform/desktop/shell_open.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace platform {
namespace {

constexpr int kFileManagerTimeLimitMs = 3000;

bool AskFileManagerToShow(const QString& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems");
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  QDBusMessage reply = bus.call(call, QDBus::Block, kFileManagerTimeLimitMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool OpenWithDefaultApplication(const QString& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool OpenWebAddress(const QString& address) {
  return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

bool ShowInFolder(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (AskFileManagerToShow(absolute)) return true;
  return OpenWithDefaultApplication(QFileInfo(absolute).absolutePath());
}

}  // namespace platform
