// The operations as the main window routes them to the real own-space view: toolbar clicks, menu
// items, clicks on a selected name or tree node, and the edit items' return and killfocus.
#include "drive/InPlaceEdit.h"
#include "drive_view_support.h"

#include <QTest>

namespace {

using namespace DuiLib;
using drivetest::DriveViewTest;
using drivetest::Keep;

constexpr std::int32_t kTop = 1;

class RoutedOperations : public DriveViewTest {
protected:
    CControlUI* Toolbar(const wchar_t* suffix) { return view_->Controls().ControlBySuffix(suffix); }
    // Null while no edit is open. Looked up anew on each call, because the view's edit control
    // changes as edits start and end.
    QLineEdit* EditLine() {
        auto* edit = static_cast<CEditUI*>(view_->State().editControl);
        return edit ? edit->GetLineEdit() : nullptr;
    }
    // Asks the server rather than the view, so a folder created twice would count as 2 whatever
    // the list shows. The loop relies on Keep having filled the reply by the time the call
    // returns.
    int CountOnServer(const std::string& name) {
        Json::Value reply;
        MarletClient::FMOpenFolder(std::to_string(kTop), 0, 50, Keep, &reply);
        int count = 0;
        for (const Json::Value& file : reply["files"]) count += file["f_name"].asString() == name;
        return count;
    }
    // Rows whose tag yields no item are skipped, and null means no row has the name.
    CControlUI* RowOf(const std::wstring& name) {
        CMultiListUI* list = view_->Controls().list;
        for (int index = 0; index < list->GetCount(); ++index)
            if (const TMYFILEINFO* item = ItemOfTag(list->GetItemAt(index)->GetTag()); item && item->name == name)
                return list->GetItemAt(index);
        return nullptr;
    }
};

TEST_F(RoutedOperations, ANewFolderNamedWithReturnThenLosingTheFocusIsMadeOnce) {
    // Taking the default name first makes the suggestion a numbered one, "新建文件夹 (1)".
    MakeFolder("新建文件夹", kTop);
    ActivateAndWait();
    CPaintManagerUI& manager = window_->GetPaintManager();
    manager.SendNotify(Toolbar(L"ButtonNewFolder"), DUI_MSGTYPE_CLICK);
    manager.UpdateLayout();
    uitest::Pump();
    // Stops here if no edit opened, since the lines below dereference it.
    ASSERT_NE(EditLine(), nullptr);
    EXPECT_EQ(view_->State().editControl->GetName(), kListEditName);
    EXPECT_EQ(EditLine()->text(), QStringLiteral("新建文件夹 (1)"));
    EXPECT_EQ(EditLine()->selectedText(), EditLine()->text());

    uitest::TypeInto(EditLine(), QStringLiteral("计划"));
    // Saved before Return, because the commit clears the view's own pointer; the liveness check
    // then decides whether this one can still be notified.
    CControlUI* edit = view_->State().editControl;
    QTest::keyClick(EditLine(), Qt::Key_Return);
    // The killfocus that follows finds the edit already committed.
    if (view_->IsLiveElement(edit)) manager.SendNotify(edit, DUI_MSGTYPE_KILLFOCUS);
    // Waits for both the new item and the re-enabled button, so the counts below are taken after
    // the creation has been handled.
    Settle([&] { return Child(view_->RootItem(), L"计划") != nullptr && Toolbar(L"ButtonNewFolder")->IsEnabled(); });
    uitest::Pump();
    EXPECT_EQ(CountOnServer("计划"), 1);
    EXPECT_NE(RowOf(L"计划"), nullptr);
    EXPECT_EQ(view_->State().editControl, nullptr);
    EXPECT_TRUE(window_->notices.empty());
}

TEST_F(RoutedOperations, MenuItemsReachTheViewsOperations) {
    MakeFolder("a", kTop);
    MakeFolder("b", kTop);
    ActivateAndWait();
    // The row needs its laid-out position before its centre can be clicked.
    window_->GetPaintManager().UpdateLayout();
    QTest::mouseClick(window_->GetHWND(), Qt::LeftButton, {}, uitest::Centre(RowOf(L"a")));
    uitest::Pump();
    // A bare control with just a name is enough, since the copy is routed by that name and acts on
    // the row selected above.
    CControlUI item;
    item.SetName(L"netDisk_rbutton_copy");
    window_->GetPaintManager().SendNotify(&item, DUI_MSGTYPE_ITEMCLICK);
    EXPECT_EQ(view_->State().pendingOperation, kPendingCopy);
    // Must hold before front() is read, which is undefined on an empty vector.
    ASSERT_EQ(view_->State().pendingItems.size(), 1U);
    EXPECT_EQ(view_->State().pendingItems.front().id, Child(view_->RootItem(), L"a")->id);
    EXPECT_TRUE(Toolbar(L"ButtonPaste")->IsEnabled());
}

}  // namespace
