// The photos page in the main window: the context menu's "add tag" item reaches the tag chooser
// through the main window's queue (2026 with 4) while the photos page is shown.
#include "main_wnd_support.h"

#include "controls/UIMultiList.h"
#include "drive/photos/PhotoView.h"

namespace {

using namespace DuiLib;
using shelltest::DialogAnswer;
using shelltest::MainWindowTest;

TEST_F(MainWindowTest, ThePhotoMenusAddTagItemOpensTheChooserForTheSelectedPhotos) {
    CMainWnd& window = Open();
    ASSERT_TRUE(LocalPaths::IsSignedIn());
    auto* photos = static_cast<CPhotoDiskWnd*>(window.DrivePages().View(2));
    ASSERT_NE(photos, nullptr);
    uitest::Click(window.GetHWND(), uitest::Centre(window.Find(L"myphoto")));
    static_cast<COptionUI*>(photos->Controls().ControlBySuffix(L"tree_style_dir"))->Selected(true);
    TMYFILEINFO* family = nullptr;
    ASSERT_TRUE(uitest::RunUntil([&] {
        TMYFILEINFO* root = photos->RootItem();
        if (!root || root->kind != kSpacePhotoTag || !root->IsLoaded()) return false;
        for (const auto& tag : root->children)
            if (tag->name == L"家人") family = tag.get();
        return family != nullptr;
    }));
    photos->SelectTreeNode(family->treeNode, false);
    ASSERT_TRUE(uitest::RunUntil([&] { return photos->Controls().list->GetCount() == 1; }));
    photos->Controls().list->SelectItem(0);

    DialogAnswer cancel("text_list_Dlg", L"ButtonCancel");
    CControlUI menuItem;
    menuItem.SetName(L"photo_rbutton_addTagFile");
    window.GetPaintManager().SendNotify(&menuItem, DUI_MSGTYPE_ITEMCLICK);
    EXPECT_TRUE(uitest::RunUntil([&] { return cancel.Answered(); }));
}

}  // namespace
