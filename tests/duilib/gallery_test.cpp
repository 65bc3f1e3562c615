// Renders the showcase window offscreen so its look can be checked by eye (build/test/gallery.png).
#include "duilib/gallery/GalleryWindow.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QInputMethodEvent>
#include <QPainter>

using namespace DuiLib;

TEST(Gallery, RendersEveryControlToPng) {
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* window = new CGalleryWnd;
    window->Create(nullptr, L"Marlet 控件展示", UI_WNDSTYLE_FRAME, 0);
    ASSERT_NE(window->GetHWND(), nullptr);
    window->ShowWindow();
    QWidget* host = window->GetHWND();
    CPaintManagerUI& pm = window->GetPaintManager();
    uitest::Pump();

    auto* list = static_cast<CListUI*>(pm.FindControl(L"fileList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), CGalleryWnd::kRowCount);
    auto* tree = static_cast<CTreeViewUI*>(pm.FindControl(L"dirTree"));
    ASSERT_NE(tree, nullptr);
    EXPECT_GT(tree->GetCount(), 5);
    list->SelectItem(2);
    uitest::Pump();

    // An in-place rename on a row, and the files' context menu with its submenu open.
    window->StartRename(3);
    uitest::Pump();
    auto* edit = static_cast<CEditUI*>(pm.FindControl(L"renameEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), edit->GetLineEdit());
    QPoint menuAt = host->mapToGlobal(QPoint(640, 300));
    CGalleryMenu* menu = window->ShowContextMenu({menuAt.x(), menuAt.y()});
    ASSERT_NE(menu, nullptr);
    uitest::Pump();
    QTest::mouseClick(menu->GetHWND(), Qt::LeftButton, {},
                      uitest::Centre(menu->GetPaintManager().FindControl(L"menu_new")));
    ASSERT_TRUE(uitest::RunUntil([&] { return menu->GetSubmenu() != nullptr; }));
    uitest::Pump();

    // The menus are windows of their own: draw them over the window where they stand.
    QImage shot = host->grab().toImage();
    {
        QPainter painter(&shot);
        for (QWidget* popup : {menu->GetHWND(), menu->GetSubmenu()})
            painter.drawImage(popup->pos() - host->pos(), popup->grab().toImage());
    }
    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test"));
    EXPECT_TRUE(shot.save(QStringLiteral(MARLET_BINARY_DIR "/test/gallery.png")));

    // Return commits the rename; the context menu's rename item opens another one.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("季度报告"));
    QCoreApplication::sendEvent(edit->GetLineEdit(), &typed);
    QTest::keyClick(edit->GetLineEdit(), Qt::Key_Return);
    uitest::Pump();
    EXPECT_EQ(pm.FindControl(L"renameEdit"), nullptr);
    CControlUI* name = pm.FindSubControlByName(list->GetItemAt(3), L"LIST_FILE_NAME");
    EXPECT_EQ(name->GetText(), L"季度报告.txt");
    EXPECT_TRUE(name->IsVisible());

    bool gone = false;
    QObject::connect(host, &QObject::destroyed, [&] { gone = true; });
    window->Close(IDCLOSE);
    EXPECT_TRUE(uitest::RunUntil([&] { return gone; }));
}
