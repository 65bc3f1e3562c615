#pragma once
// Records what the program hands to the desktop to open (Qt's hook for opening addresses), so
// tests check the request instead of starting a real application.
#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace transfer_ui_test {

class OpenedUrls : public QObject {
    Q_OBJECT

public:
    OpenedUrls() { QDesktopServices::setUrlHandler("file", this, "Open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

}  // namespace transfer_ui_test
