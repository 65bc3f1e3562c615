#pragma once
// Shared helpers of the toolkit tests: the programs' application object, event-loop waits and grabs.
#include "duilib/UIApplication.h"
#include "duilib/UIlib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <string>

namespace uitest {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "duilib_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt objects made by the tests (input devices) outlive static destruction.
    static QApplication* app = new DuiLib::CApplicationUI(argc, argv);
    return *app;
}

inline std::wstring SkinRoot() { return QStringLiteral(MARLET_SOURCE_DIR "/skin").toStdWString(); }

// Runs the event loop until the condition holds or a generous limit passes; returns the condition.
inline bool RunUntil(const std::function<bool()>& condition, int limitMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline void Pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline QPoint Centre(DuiLib::CControlUI* control) {
    const DuiLib::RECT& rc = control->GetPos();
    return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

inline void Click(QWidget* host, QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(host, Qt::LeftButton, modifiers, at);
}

// Saves a picture for a look, making its folder first (a test binary may run in a fresh build tree).
// Replaces the text of `line` as a user does: select all, delete, type; text beyond ASCII comes
// from an input method, not from key codes.
inline void TypeInto(QLineEdit* line, const QString& text) {
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(line, QString(c));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(line, &commit);
    }
}

inline bool SavePng(const QImage& image, const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return image.save(QString::fromStdString(path));
}

inline bool GrabToPng(QWidget* host, const std::string& path) { return SavePng(host->grab().toImage(), path); }

// Collects the notifications a manager sends.
struct Recorder : DuiLib::INotifyUI {
    struct Entry {
        std::wstring type;
        std::wstring sender;
        DuiLib::WPARAM wParam;
        DuiLib::LPARAM lParam;
    };
    std::vector<Entry> seen;
    void Notify(DuiLib::TNotifyUI& msg) override {
        seen.push_back(
            {msg.sType, msg.pSender ? std::wstring(msg.pSender->GetName()) : std::wstring(), msg.wParam, msg.lParam});
    }
    int Count(const std::wstring& type, const std::wstring& sender = {}) const {
        int n = 0;
        for (const auto& e : seen) n += e.type == type && (sender.empty() || e.sender == sender);
        return n;
    }
};

}  // namespace uitest

namespace uitest {

// A window built from skin text; records notifications and tells when it is gone.
class TestWindow : public DuiLib::WindowImplBase {
public:
    TestWindow(std::wstring xml, bool* destroyed = nullptr) : m_xml(std::move(xml)), m_destroyed(destroyed) {}
    DuiLib::LPCTSTR GetWindowClassName() const override { return L"TestWindow"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return m_xml; }
    void Notify(DuiLib::TNotifyUI& msg) override {
        recorder.Notify(msg);
        if (onNotify) onNotify(msg);
    }
    void OnFinalMessage(DuiLib::HWND hWnd) override {
        if (m_destroyed) *m_destroyed = true;
        WindowImplBase::OnFinalMessage(hWnd);
    }
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    Recorder recorder;
    // Runs after recording: a test's own handling (which may remove the sender).
    std::function<void(DuiLib::TNotifyUI&)> onNotify;

private:
    std::wstring m_xml;
    bool* m_destroyed;
};

// Creates and shows a test window of the given size; the caller closes it.
inline TestWindow* OpenWindow(const std::wstring& body, int width = 400, int height = 300, bool* destroyed = nullptr,
                              int caption = 0) {
    App();
    DuiLib::CPaintManagerUI::SetResourcePath(SkinRoot());
    std::wstring xml = L"<Window size=\"" + std::to_wstring(width) + L"," + std::to_wstring(height) +
                       L"\" caption=\"0,0,0," + std::to_wstring(caption) + L"\">" + body + L"</Window>";
    auto* window = new TestWindow(xml, destroyed);
    window->Create(nullptr, L"test", DuiLib::UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    window->GetPaintManager().UpdateLayout();
    Pump();
    return window;
}

// Closes a test window and waits until it is destroyed.
inline void CloseWindow(TestWindow* window) {
    bool gone = false;
    QObject::connect(window->GetHWND(), &QObject::destroyed, [&] { gone = true; });
    window->Close(DuiLib::IDCLOSE);
    RunUntil([&] { return gone; });
}

}  // namespace uitest
