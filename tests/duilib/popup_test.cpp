// Window kinds the application's windows need: popup menus with submenus, window-modal dialogs,
// non-client messages from the caption band and file drops.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using namespace DuiLib;

namespace {

// Records the window messages the toolkit sends for the application and answers drops.
class MessageRecorder : public uitest::TestWindow {
public:
    using TestWindow::TestWindow;
    // The caption messages are noted and then passed on to the base class, so its usual handling
    // still runs. A drop message is answered here and goes no further; the return value tells the
    // toolkit which action the window wants.
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        if (msg == WM_NCMOUSEMOVE || msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDOWN) {
            messages.push_back(msg);
            EXPECT_EQ(wParam, HTCAPTION);
        }
        if (msg != WM_DROPFILES) return TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
        handled = true;
        // lParam carries a pointer to the drop data, so the structure is copied for the test to
        // inspect after the call has returned.
        drops.push_back(*reinterpret_cast<const TDropFilesUI*>(lParam));
        // Copy with Ctrl, else move, as a file manager would.
        return (drops.back().keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    // Only the three caption messages are stored, so tests can compare the whole list exactly,
    // order included.
    std::vector<UINT> messages;
    // One drag adds more than one entry: the window is asked when the drag enters and again when
    // the files are dropped.
    std::vector<TDropFilesUI> drops;
};

// Each row is 24 high, so three items make the 72 that OpenMenu passes as the window height. The
// prefix keeps the item names of a menu and its submenu apart.
std::wstring MenuSkin(const std::wstring& prefix, int items) {
    std::wstring xml = L"<Window size='140," + std::to_wstring(items * 24) +
                       L"'><List name='items' bkcolor='#FFFFFFFF' bordersize='1' bordercolor='#FFE5E6EB'>";
    for (int i = 0; i < items; ++i)
        xml += L"<ListLabelElement name='" + prefix + std::to_wstring(i) + L"' text='" + prefix + std::to_wstring(i) +
               L"' height='24'/>";
    return xml + L"</List></Window>";
}

// Opens a popup menu window at a screen point, owned by another window (or by none).
uitest::TestWindow* OpenMenu(QWidget* owner, const std::wstring& prefix, QPoint at, bool* destroyed) {
    // The flag is written through the pointer when the window goes away, so it must outlive the
    // window; tests wait on it instead of touching the menu pointer again.
    auto* menu = new uitest::TestWindow(MenuSkin(prefix, 3), destroyed);
    menu->Create(owner, L"menu", WS_POPUP, UI_WNDSTYLE_EX_MENU | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, at.x(), at.y(), 140,
                 72);
    menu->ShowWindow();
    uitest::Pump(3);
    return menu;
}

QPoint GlobalCentre(uitest::TestWindow* window, const wchar_t* name) {
    // Screen coordinates let a test aim at a control of one window while sending the event to
    // another.
    return window->GetHWND()->mapToGlobal(uitest::Centre(window->Find(name)));
}

}  // namespace

TEST(Popup, ClosesOnEscapeAndOnClicksOutsideWithItsSubmenu) {
    uitest::TestWindow* owner = uitest::OpenWindow(L"<Button name='b'/>", 400, 300);
    owner->GetHWND()->move(0, 0);
    // Later OpenMenu calls pass &(subGone = false), which clears the flag before the new submenu
    // can set it. Without that the next wait would pass at once on the old value.
    bool menuGone = false, subGone = false;
    auto* menu = OpenMenu(owner->GetHWND(), L"m", QPoint(100, 100), &menuGone);
    ASSERT_NE(menu->GetHWND(), nullptr);
    EXPECT_EQ(menu->GetHWND()->pos(), QPoint(100, 100));
    EXPECT_EQ(QApplication::activePopupWidget(), menu->GetHWND());
    // The menu covers x 100 to 240 and y 100 to 172, so the submenu at (240, 124) opens at its
    // right edge, one row down, and does not cover the menu's items.
    auto* sub = OpenMenu(menu->GetHWND(), L"s", QPoint(240, 124), &subGone);
    EXPECT_EQ(QApplication::activePopupWidget(), sub->GetHWND());

    // While the submenu holds the pointer, the menu under it still tracks it.
    QWidget* subHost = sub->GetHWND();
    // The event goes to the submenu, which holds the pointer as the active popup, with a position
    // outside its own area; the toolkit has to find the menu lying under that point.
    QTest::mouseMove(subHost, subHost->mapFromGlobal(GlobalCentre(menu, L"m2")));
    uitest::Pump(2);
    EXPECT_EQ(menu->GetPaintManager().GetHover(), menu->Find(L"m2"));

    // Escape closes the submenu only.
    QTest::keyClick(subHost, Qt::Key_Escape);
    ASSERT_TRUE(uitest::RunUntil([&] { return subGone; }));
    EXPECT_FALSE(menuGone);

    // A press on the menu outside the submenu closes the submenu and reaches the menu.
    sub = OpenMenu(menu->GetHWND(), L"s", QPoint(240, 124), &(subGone = false));
    subHost = sub->GetHWND();
    QTest::mouseClick(subHost, Qt::LeftButton, {}, subHost->mapFromGlobal(GlobalCentre(menu, L"m0")));
    ASSERT_TRUE(uitest::RunUntil([&] { return subGone; }));
    EXPECT_FALSE(menuGone);
    // The press is not used up by closing the submenu: the item under it still gets its click.
    EXPECT_EQ(menu->recorder.Count(L"itemclick", L"m0"), 1);

    // A press outside every menu closes them all; the owner window stays.
    sub = OpenMenu(menu->GetHWND(), L"s", QPoint(240, 124), &(subGone = false));
    subHost = sub->GetHWND();
    // (20, 250) lies within the owner, which was moved to (0, 0) and is 400 x 300, but outside
    // both menus.
    QTest::mouseClick(subHost, Qt::LeftButton, {}, subHost->mapFromGlobal(QPoint(20, 250)));
    ASSERT_TRUE(uitest::RunUntil([&] { return subGone && menuGone; }));
    // The press that closes the menus is not passed on to the owner's button.
    EXPECT_EQ(owner->recorder.Count(L"click"), 0);
    uitest::CloseWindow(owner);
}

TEST(Popup, OpensAndClosesWithoutAnOwnerOrActivation) {
    // As from a tray icon: no owner, no window of the program active.
    uitest::App();
    // The active window is noted first, because the check is that opening the menu leaves it
    // unchanged, whether or not there is one.
    QWidget* before = QApplication::activeWindow();
    bool gone = false;
    auto* menu = OpenMenu(nullptr, L"t", QPoint(300, 200), &gone);
    EXPECT_EQ(QApplication::activeWindow(), before);
    // The menu must still become the active popup, as that is how it receives the pointer and the
    // Escape key without being activated.
    EXPECT_EQ(QApplication::activePopupWidget(), menu->GetHWND());
    QTest::mouseMove(menu->GetHWND(), uitest::Centre(menu->Find(L"t1")));
    QTest::mouseClick(menu->GetHWND(), Qt::LeftButton, {}, uitest::Centre(menu->Find(L"t1")));
    uitest::Pump(2);
    EXPECT_EQ(menu->recorder.Count(L"itemclick", L"t1"), 1);
    QTest::keyClick(menu->GetHWND(), Qt::Key_Escape);
    EXPECT_TRUE(uitest::RunUntil([&] { return gone; }));
}

TEST(Modal, BlocksItsOwnerOnly) {
    uitest::TestWindow* owner = uitest::OpenWindow(L"<Button name='ownerBtn'/>", 300, 200);
    uitest::TestWindow* other = uitest::OpenWindow(L"<Button name='otherBtn'/>", 300, 200);
    auto* dialog = new uitest::TestWindow(L"<Window size='200,100'><Button name='ok'/></Window>");
    // The dialog is created with owner as its parent, which is what limits the blocking to that
    // window; other has no link to it.
    ASSERT_NE(dialog->Create(owner->GetHWND(), L"dialog", UI_WNDSTYLE_DIALOG, 0), nullptr);
    bool menuGone = false;
    UINT code = 0;
    // Clicks go through the window system, where modality applies.
    auto click = [](uitest::TestWindow* w, const wchar_t* name) {
        QTest::mouseClick(w->GetHWND()->windowHandle(), Qt::LeftButton, {}, uitest::Centre(w->Find(name)));
        uitest::Pump(2);
    };
    // ShowModal does not return until the dialog closes, so the clicks are queued beforehand and
    // run from the event loop inside it. The lambda captures locals by reference, which works
    // because this function is still waiting in ShowModal at that time.
    QTimer::singleShot(0, [&] {
        click(owner, L"ownerBtn");
        click(other, L"otherBtn");
        // A menu of the owner (the tray menu is one) still works while the dialog runs.
        auto* menu = OpenMenu(owner->GetHWND(), L"m", QPoint(50, 50), &menuGone);
        click(menu, L"m1");
        EXPECT_EQ(menu->recorder.Count(L"itemclick", L"m1"), 1);
        menu->Close();
        // This ends the wait below, and its argument becomes the return value of ShowModal.
        // Without it the test would hang.
        dialog->Close(IDOK);
    });
    code = dialog->ShowModal();
    EXPECT_EQ(code, IDOK);
    // The counts are read after the dialog has closed, but the clicks were made while it was open:
    // the one on the owner was dropped and not delivered late.
    EXPECT_EQ(owner->recorder.Count(L"click", L"ownerBtn"), 0);
    EXPECT_EQ(other->recorder.Count(L"click", L"otherBtn"), 1);
    // The menu was told to close inside the dialog's loop, but its destruction may come later, so
    // the test waits for the flag.
    EXPECT_TRUE(uitest::RunUntil([&] { return menuGone; }));
    // Once the dialog is gone the owner takes clicks again.
    click(owner, L"ownerBtn");
    EXPECT_EQ(owner->recorder.Count(L"click", L"ownerBtn"), 1);
    uitest::CloseWindow(other);
    uitest::CloseWindow(owner);
}

TEST(NonClient, CaptionInputReachesTheWindowAsMessages) {
    uitest::App();
    auto* window = new MessageRecorder(
        L"<Window size='300,200' caption='0,0,0,30'><VerticalLayout><HorizontalLayout height='30'>"
        L"<Control/><Button name='close' width='30'/></HorizontalLayout><Button name='body'/></VerticalLayout>"
        L"</Window>");
    window->Create(nullptr, L"nc", UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    // A known starting position, against which the drag further down is compared.
    window->MoveWindow(10, 10);
    uitest::Pump(2);
    QWidget* host = window->GetHWND();
    // The caption is the top 30 pixels. The close button takes the last 30 of the 300 across, so x
    // 100 falls on the empty control beside it.
    QPoint band(100, 15);
    QTest::mouseDClick(host, Qt::LeftButton, {}, band);
    QTest::mousePress(host, Qt::RightButton, {}, band);
    QTest::mouseRelease(host, Qt::RightButton, {}, band);
    // A button in the band keeps its clicks: no message for it.
    QTest::mouseDClick(host, Qt::LeftButton, {}, uitest::Centre(window->Find(L"close")));
    uitest::Pump(2);
    // Comparing the whole list also shows that the release of the right button and the double
    // click on the close button add nothing.
    EXPECT_EQ(window->messages, (std::vector<UINT>{WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDOWN}));
    // A right press on the band is reported as a caption message and not as a menu notification to
    // the controls.
    EXPECT_EQ(window->recorder.Count(L"menu"), 0);

    // Dragging by the band moves the window; the end of the move is told once.
    window->messages.clear();
    QTest::mousePress(host, Qt::LeftButton, {}, band);
    // Two moves are sent so that a message per step would show up as two entries.
    QTest::mouseMove(host, band + QPoint(30, 20));
    QTest::mouseMove(host, band + QPoint(60, 40));
    QTest::mouseRelease(host, Qt::LeftButton, {}, band + QPoint(60, 40));
    uitest::Pump(2);
    // Only the fact of moving is checked, not the exact distance.
    EXPECT_NE(host->pos(), QPoint(10, 10));
    EXPECT_EQ(window->messages, (std::vector<UINT>{WM_NCMOUSEMOVE}));
    uitest::CloseWindow(window);
}

TEST(Drop, FilesReachTheWindowWithKeysAndAllowedActions) {
    uitest::App();
    auto* window = new MessageRecorder(L"<Window size='200,100'><VerticalLayout/></Window>");
    window->Create(nullptr, L"drop", UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    // The window has to opt in to file drops before the first drag event is sent.
    window->DragAcceptFiles();
    QWidget* host = window->GetHWND();
    const QStringList paths{QStringLiteral("/tmp/a.txt"), QStringLiteral("/tmp/照片 1.jpg"), QStringLiteral("/tmp/c")};
    struct Case {
        const char* what;
        bool files;
        Qt::KeyboardModifiers keys;
        Qt::DropActions allowed;
        // The window answers copy with Ctrl and move without it. The third row therefore asks for
        // a move where the source allows only a copy, and the drag is refused although it carries
        // files.
        Qt::DropAction expected;  // IgnoreAction: refused
    };
    const Case cases[] = {
        {"three files with Ctrl", true, Qt::ControlModifier, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction},
        {"no key held", true, Qt::NoModifier, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction},
        {"an action the source refuses", true, Qt::NoModifier, Qt::CopyAction, Qt::IgnoreAction},
        {"text, no files", false, Qt::ControlModifier, Qt::CopyAction, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->drops.clear();
        // The events only point to this object, so it is declared before them and lives until the
        // end of the round.
        QMimeData data;
        if (c.files) {
            QList<QUrl> urls;
            for (const QString& p : paths) urls.push_back(QUrl::fromLocalFile(p));
            data.setUrls(urls);
        } else {
            // The text looks like a path, but only file URLs count as files.
            data.setText(QStringLiteral("/tmp/a.txt"));
        }
        // The drag enter comes first, as in a real drag, and already has to give the same answer
        // as the drop that follows.
        QDragEnterEvent enter(QPoint(50, 50), c.allowed, &data, Qt::LeftButton, c.keys);
        QCoreApplication::sendEvent(host, &enter);
        EXPECT_EQ(enter.isAccepted(), c.expected != Qt::IgnoreAction);
        QDropEvent drop(QPointF(60, 40), c.allowed, &data, Qt::NoButton, c.keys);
        QCoreApplication::sendEvent(host, &drop);
        EXPECT_EQ(drop.isAccepted(), c.expected != Qt::IgnoreAction);
        if (!c.files) {
            // Without files the window is not asked at all, neither on entering nor on dropping.
            EXPECT_TRUE(window->drops.empty());
        }
        // For a refused drag there is no chosen action to compare.
        if (c.expected == Qt::IgnoreAction) continue;
        EXPECT_EQ(drop.dropAction(), c.expected);
        // One entry from the enter event, with dropped false, and one from the drop itself.
        ASSERT_EQ(window->drops.size(), 2u);
        const TDropFilesUI& dropped = window->drops.back();
        EXPECT_FALSE(window->drops.front().dropped);
        EXPECT_TRUE(dropped.dropped);
        ASSERT_EQ(dropped.paths.size(), 3u);
        // The paths keep their order and come back as plain local names, with the blank and the
        // CJK characters of the second one decoded from its URL.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dropped.paths[i], paths[i].toStdWString());
        EXPECT_EQ((dropped.keyState & MK_CONTROL) != 0, c.keys == Qt::ControlModifier);
        // The effect bits match Qt's action bits, copy being 1 and move 2, so both together are 3
        // on either side.
        EXPECT_EQ(dropped.allowedEffects, static_cast<DWORD>(c.allowed.toInt()));
        // The enter event was at x 50, so 60 shows that the position is taken from the drop.
        EXPECT_EQ(dropped.pt.x, 60);
    }
    uitest::CloseWindow(window);
}
