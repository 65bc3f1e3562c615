// Renders the showcase window offscreen so its look can be checked by eye (build/test/gallery.png).
#include "duilib/gallery/GalleryWindow.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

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

    QDir().mkpath(QStringLiteral(MARLET_BINARY_DIR "/test"));
    EXPECT_TRUE(uitest::GrabToPng(host, MARLET_BINARY_DIR "/test/gallery.png"));

    bool gone = false;
    QObject::connect(host, &QObject::destroyed, [&] { gone = true; });
    window->Close(IDCLOSE);
    EXPECT_TRUE(uitest::RunUntil([&] { return gone; }));
}
