// The operations as the main window routes them to the real own-space view: toolbar clicks, menu
// items, clicks on a selected name or tree node, right clicks that open the context menu, and the
// edit items' return and killfocus; the status line and the toolbar after them.
#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"
#include "drive/drive_view_support.h"
#include "drive/ops/InPlaceEdit.h"
#include "platform/desktop/file_dialog_answer.h"  // tests/platform/desktop
#include "shell/main_wnd_support.h"               // tests/shell
#include "transfer/task_manager.h"

#include <QTest>

#include <fstream>
#include <set>

namespace {

using namespace DuiLib;
using drivetest::DriveViewTest;
using drivetest::Keep;

constexpr std::int32_t kTop = 1;

class RoutedOperations : public DriveViewTest {
protected:
    void TearDown() override {
        ContextMenuParam closeAll;
        closeAll.wParam = kMenuCloseAll;
        ContextMenuObserver::Instance().Broadcast(closeAll);
        uitest::RunUntil([] { return ContextMenuObserver::Instance().Receivers().empty(); });
        DriveViewTest::TearDown();
    }
    CControlUI* Toolbar(const wchar_t* suffix) { return view_->Controls().ControlBySuffix(suffix); }
    QLineEdit* EditLine() {
        auto* edit = static_cast<CEditUI*>(view_->State().editControl);
        return edit ? edit->GetLineEdit() : nullptr;
    }
    int CountOnServer(const std::string& name) {
        const std::multiset<std::string> names = NamesOnServer(kTop);
        return static_cast<int>(names.count(name));
    }
    std::multiset<std::string> NamesOnServer(std::int32_t folderId) {
        Json::Value reply;
        MarletClient::FMOpenFolder(std::to_string(folderId), 0, 50, Keep, &reply);
        std::multiset<std::string> names;
        for (const Json::Value& file : reply["files"]) names.insert(file["f_name"].asString());
        return names;
    }
    CControlUI* RowOf(const std::wstring& name) {
        CContainerUI* list = view_->State().listMode ? static_cast<CContainerUI*>(view_->Controls().list)
                                                     : static_cast<CContainerUI*>(view_->Controls().tiles);
        for (int index = 0; index < list->GetCount(); ++index)
            if (const TMYFILEINFO* item = ItemOfTag(list->GetItemAt(index)->GetTag()); item && item->name == name)
                return list->GetItemAt(index);
        return nullptr;
    }
    // The name label of a row (second in its line) or of a tile (third in its stack).
    CControlUI* NameLabelOf(const std::wstring& name) {
        auto* element = static_cast<CContainerUI*>(RowOf(name));
        auto* inner = element ? static_cast<CContainerUI*>(element->GetItemAt(0)) : nullptr;
        return inner ? inner->GetItemAt(view_->State().listMode ? 1 : 2) : nullptr;
    }
    void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
        window_->GetPaintManager().UpdateLayout();
        uitest::Pump();
        uitest::Click(window_->GetHWND(), at, modifiers);
        uitest::Pump();
    }
    void ClickToolbar(const wchar_t* suffix) {
        window_->GetPaintManager().SendNotify(Toolbar(suffix), DUI_MSGTYPE_CLICK);
        uitest::Pump();
    }
    // The rows were rebuilt: nothing is selected, and the status line and the toolbar say so.
    void ExpectNoSelectionShown(const wchar_t* status) {
        window_->GetPaintManager().UpdateLayout();
        const bool listMode = view_->State().listMode;
        EXPECT_TRUE(
            (listMode ? view_->Controls().list->GetSelectedItems() : view_->Controls().tiles->GetSelectedItems())
                .empty());
        EXPECT_EQ(std::wstring(view_->Controls().status->GetText()), status);
        for (const wchar_t* button : {L"ButtonCopy", L"ButtonCut", L"ButtonDelete", L"ButtonRealDelete"})
            EXPECT_FALSE(Toolbar(button)->IsEnabled()) << QString::fromWCharArray(button).toStdString();
    }
    // Types a name into the open edit, presses Return and waits until the service holds it.
    void CommitName(const QString& name) {
        ASSERT_NE(EditLine(), nullptr);
        uitest::TypeInto(EditLine(), name);
        QTest::keyClick(EditLine(), Qt::Key_Return);
        Settle([&] { return CountOnServer(name.toStdString()) == 1; });
        uitest::Pump();
        EXPECT_EQ(view_->State().editControl, nullptr);
    }
    // A click selects the folder "a"; a second one on its name opens the edit, and the typed
    // name reaches the service.
    void RenameByClickingTheName() {
        MakeFolder("a", kTop);
        ActivateAndWait();
        Settle([&] { return NameLabelOf(L"a") != nullptr; });
        const QPoint name = uitest::Centre(NameLabelOf(L"a"));
        ClickAt(name);
        EXPECT_EQ(view_->State().editControl, nullptr) << "the click that selects does not rename";
        ClickAt(name);
        ASSERT_NE(EditLine(), nullptr);
        EXPECT_EQ(view_->State().editControl->GetName(), kListEditName);
        EXPECT_EQ(EditLine()->text(), QStringLiteral("a"));
        EXPECT_TRUE(EditLine()->hasFocus());
        CommitName(QStringLiteral("乙"));
        EXPECT_EQ(CountOnServer("a"), 0);
    }
};

TEST_F(RoutedOperations, ClickingTheNameOfTheOnlySelectedRowRenamesIt) { RenameByClickingTheName(); }

TEST_F(RoutedOperations, ClickingTheNameOfTheOnlySelectedTileRenamesIt) {
    view_->Controls().listSwitch->SelectItem(1);
    view_->SetListMode(1);
    RenameByClickingTheName();
}

TEST_F(RoutedOperations, OnlyALeftClickOnTheNameOfTheRowSelectedAloneStartsARename) {
    MakeFolder("a", kTop);
    MakeFolder("b", kTop);
    struct Case {
        const char* name;
        std::function<void()> secondClick;
    };
    auto nameOf = [&](const wchar_t* row) { return uitest::Centre(NameLabelOf(row)); };
    const Case cases[] = {
        {"on another row", [&] { ClickAt(nameOf(L"b")); }},
        {"on the icon", [&] { ClickAt(QPoint(RowOf(L"a")->GetPos().left + 8, nameOf(L"a").y())); }},
        {"on the date", [&] { ClickAt(nameOf(L"a") + QPoint(NameLabelOf(L"a")->GetWidth(), 0)); }},
        {"on one of two selected rows",
         [&] {
             ClickAt(nameOf(L"b"), Qt::ControlModifier);
             ClickAt(nameOf(L"a"));
         }},
        // Only pressed, in the window's manager: a release would open the context menu, and Qt would
        // count the button as held for the tests after.
        {"with the right button",
         [&] {
             const QPoint at = nameOf(L"a");
             window_->GetPaintManager().OnButtonDown({at.x(), at.y()}, MK_RBUTTON, true);
             uitest::Pump();
         }},
    };
    ActivateAndWait();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->Controls().list->SelectItem(-1);
        ClickAt(nameOf(L"a"));
        c.secondClick();
        EXPECT_EQ(view_->State().editControl, nullptr);
    }
}

TEST_F(RoutedOperations, ARightClickOnAnUnselectedRowSelectsItAndItsMenuActsOnIt) {
    MakeFolder("a", kTop);
    MakeFolder("b", kTop);
    ActivateAndWait();
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode == 0 ? "rows" : "tiles");
        view_->Controls().listSwitch->SelectItem(mode);
        view_->SetListMode(mode);
        Settle([&] { return NameLabelOf(L"b") != nullptr; });
        ClickAt(uitest::Centre(NameLabelOf(L"a")));
        // Press and release: the release opens the menu, as the platform's context menu event.
        QTest::mouseClick(window_->GetHWND(), Qt::RightButton, {}, uitest::Centre(NameLabelOf(L"b")));
        uitest::Pump();
        const std::vector<CControlUI*> selected = view_->State().listMode ? view_->Controls().list->GetSelectedItems()
                                                                          : view_->Controls().tiles->GetSelectedItems();
        ASSERT_EQ(selected.size(), 1U);
        EXPECT_EQ(selected.front(), RowOf(L"b"));
        EXPECT_EQ(view_->State().editControl, nullptr) << "a right click never renames";
        const auto& open = ContextMenuObserver::Instance().Receivers();
        ASSERT_EQ(open.size(), 1U);
        auto* menu = dynamic_cast<CMenuWnd*>(open.back());
        ASSERT_NE(menu, nullptr);
        for (const wchar_t* item : {L"netDisk_rbutton_rename", L"netDisk_rbutton_copy", L"netDisk_rbutton_delete"})
            EXPECT_TRUE(menu->FindControl(item)->IsEnabled()) << QString::fromWCharArray(item).toStdString();
        menu->Close(IDCANCEL);
        uitest::RunUntil([] { return ContextMenuObserver::Instance().Receivers().empty(); });
    }
}

TEST_F(RoutedOperations, AfterEveryOperationThatRebuildsTheRowsTheStatusLineAndToolbarShowNoSelection) {
    MakeFolder("a", kTop);
    MakeFolder("b", kTop);
    ActivateAndWait();
    // On the icon: a click on the name of the row selected alone would rename it.
    auto select = [&](const wchar_t* name) {
        ClickAt(QPoint(RowOf(name)->GetPos().left + 8, uitest::Centre(RowOf(name)).y()));
        ASSERT_EQ(view_->Controls().list->GetSelectedItems().size(), 1U);
    };
    {
        SCOPED_TRACE("new folder, named while another row was selected");
        select(L"a");
        ClickToolbar(L"ButtonNewFolder");
        ASSERT_NE(EditLine(), nullptr);
        uitest::TypeInto(EditLine(), QStringLiteral("计划"));
        QTest::keyClick(EditLine(), Qt::Key_Return);
        Settle([&] { return RowOf(L"计划") && Toolbar(L"ButtonNewFolder")->IsEnabled(); });
        ExpectNoSelectionShown(L"3个对象      3个文件夹   0个文件");
    }
    {
        SCOPED_TRACE("rename");
        select(L"a");
        view_->Operations().RenameSelected();
        CommitName(QStringLiteral("乙"));
        Settle([&] { return RowOf(L"乙") != nullptr; });
        ExpectNoSelectionShown(L"3个对象      3个文件夹   0个文件");
    }
    TMYFILEINFO* b = nullptr;
    {
        SCOPED_TRACE("paste");
        select(L"乙");
        ClickToolbar(L"ButtonCopy");
        b = OpenChild(view_->RootItem(), L"b");
        ASSERT_NE(b, nullptr);
        ClickToolbar(L"ButtonPaste");
        Settle([&] { return b->IsLoaded() && RowOf(L"乙") != nullptr; });
        ExpectNoSelectionShown(L"1个对象      1个文件夹   0个文件");
    }
    {
        SCOPED_TRACE("delete");
        select(L"乙");
        shelltest::DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
        ClickToolbar(L"ButtonDelete");
        Settle([&] { return b->IsLoaded() && RowOf(L"乙") == nullptr; });
        EXPECT_TRUE(yes.Answered());
        ExpectNoSelectionShown(L"0个对象      0个文件夹   0个文件");
    }
    {
        SCOPED_TRACE("restore");
        TMYFILEINFO* trash = view_->TrashItem();
        ASSERT_NE(trash, nullptr);
        view_->SelectTreeNode(trash->treeNode, false);
        Settle([&] { return trash->IsLoaded() && RowOf(L"乙") != nullptr; });
        select(L"乙");
        ClickToolbar(L"ButtonRestore");
        Settle([&] { return trash->IsLoaded() && RowOf(L"乙") == nullptr; });
        ExpectNoSelectionShown(L"0个对象      0个文件夹   0个文件");
    }
}

TEST_F(RoutedOperations, AClickOnTheSelectedTreeNodeRenamesItsFolder) {
    MakeFolder("a", kTop);
    ActivateAndWait();
    TMYFILEINFO* folder = OpenChild(view_->RootItem(), L"a");
    ASSERT_NE(folder, nullptr);
    ASSERT_NE(folder->treeNode, nullptr);
    ClickAt(uitest::Centre(folder->treeNode->GetItemButton()));
    ASSERT_NE(EditLine(), nullptr);
    EXPECT_EQ(view_->State().editControl->GetName(), kTreeEditName);
    EXPECT_EQ(EditLine()->text(), QStringLiteral("a"));
    CommitName(QStringLiteral("树"));
}

TEST_F(RoutedOperations, ANewFolderNamedWithReturnThenLosingTheFocusIsMadeOnce) {
    MakeFolder("新建文件夹", kTop);
    ActivateAndWait();
    CPaintManagerUI& manager = window_->GetPaintManager();
    manager.SendNotify(Toolbar(L"ButtonNewFolder"), DUI_MSGTYPE_CLICK);
    manager.UpdateLayout();
    uitest::Pump();
    ASSERT_NE(EditLine(), nullptr);
    EXPECT_EQ(view_->State().editControl->GetName(), kListEditName);
    EXPECT_EQ(EditLine()->text(), QStringLiteral("新建文件夹 (1)"));
    EXPECT_EQ(EditLine()->selectedText(), EditLine()->text());
    // The row being named keeps its columns under the header's, as the rows above it.
    for (const wchar_t* label : {L"LIST_FILE_MODIFYTIME", L"LIST_FILE_MIME"})
        EXPECT_EQ(manager.FindSubControlByName(view_->State().editedRow, label)->GetPos().left,
                  manager.FindSubControlByName(RowOf(L"新建文件夹"), label)->GetPos().left);

    uitest::TypeInto(EditLine(), QStringLiteral("计划"));
    CControlUI* edit = view_->State().editControl;
    QTest::keyClick(EditLine(), Qt::Key_Return);
    // The killfocus that follows finds the edit already committed.
    if (view_->IsLiveElement(edit)) manager.SendNotify(edit, DUI_MSGTYPE_KILLFOCUS);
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
    window_->GetPaintManager().UpdateLayout();
    QTest::mouseClick(window_->GetHWND(), Qt::LeftButton, {}, uitest::Centre(RowOf(L"a")));
    uitest::Pump();
    CControlUI item;
    item.SetName(L"netDisk_rbutton_copy");
    window_->GetPaintManager().SendNotify(&item, DUI_MSGTYPE_ITEMCLICK);
    EXPECT_EQ(view_->State().pendingOperation, kPendingCopy);
    ASSERT_EQ(view_->State().pendingItems.size(), 1U);
    EXPECT_EQ(view_->State().pendingItems.front().id, Child(view_->RootItem(), L"a")->id);
    EXPECT_TRUE(Toolbar(L"ButtonPaste")->IsEnabled());
}

// The rows of the folder shown when a cut lands elsewhere must not outlive the items that moved:
// a click or Delete on one of them would read a freed item (AddressSanitizer stops the test).
TEST_F(RoutedOperations, ACutPastedWhileAnotherFolderIsShownLeavesNoRowOfTheMovedItems) {
    const std::int32_t source = MakeFolder("来源 📁", kTop);
    MakeFolder("甲 1", source);
    MakeFolder("乙 2", source);
    const std::int32_t target = MakeFolder("目标 🎯", kTop);
    ActivateAndWait();
    TMYFILEINFO* from = OpenChild(view_->RootItem(), L"来源 📁");
    ASSERT_NE(from, nullptr);
    Settle([&] { return ListRows() == 2; });
    // On the icons: a click on the name of the row selected alone would rename it.
    auto icon = [&](const wchar_t* name) {
        return QPoint(RowOf(name)->GetPos().left + 8, uitest::Centre(RowOf(name)).y());
    };
    ClickAt(icon(L"甲 1"));
    ClickAt(icon(L"乙 2"), Qt::ControlModifier);
    ASSERT_EQ(view_->Controls().list->GetSelectedItems().size(), 2U);
    ClickToolbar(L"ButtonCut");
    ASSERT_NE(OpenChild(view_->RootItem(), L"目标 🎯"), nullptr);

    // The paste goes out; before its result arrives the user is back in the source folder.
    view_->Operations().Paste();
    view_->SelectTreeNode(from->treeNode, false);
    window_->GetPaintManager().UpdateLayout();
    std::vector<QPoint> rows;
    for (int index = 0; index < ListRows(); ++index)
        rows.push_back(uitest::Centre(view_->Controls().list->GetItemAt(index)));
    ASSERT_EQ(rows.size(), 2U);
    Settle([&] { return view_->State().pendingOperation == kPendingNone; });
    EXPECT_EQ(NamesOnServer(target), (std::multiset<std::string>{"甲 1", "乙 2"}));
    EXPECT_EQ(ListRows(), 0) << "the source folder shows none of the moved items";

    shelltest::DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    for (const QPoint& row : rows) {
        ClickAt(row);
        ClickToolbar(L"ButtonDelete");
    }
    uitest::Pump(20);
    EXPECT_FALSE(yes.Answered()) << "nothing was left to delete";
    EXPECT_EQ(NamesOnServer(target), (std::multiset<std::string>{"甲 1", "乙 2"}));
}

// A folder never opened has no count to add to: after an upload into it, it is still to be
// listed, and opening it lists the uploaded file from the service.
TEST_F(RoutedOperations, AnUploadIntoAFolderNotOpenedYetIsListedWhenItOpens) {
    platform_test::TempFolder local;
    const std::filesystem::path file = local.path() / "上传 测试 😀.txt";
    std::ofstream(file) << "上传的内容";
    CTaskManager* tasks = CTaskManager::GetInstance();
    tasks->_Init((local.path() / "tasks.db").string());
    tasks->StartTaskMonitor();
    const std::int32_t inbox = MakeFolder("收件箱 📥", kTop);
    ActivateAndWait();
    TMYFILEINFO* folder = Child(view_->RootItem(), L"收件箱 📥");
    ASSERT_NE(folder, nullptr);
    ASSERT_FALSE(folder->IsLoaded());
    // A right click selects its node without opening it; the upload goes into the selected folder.
    window_->GetPaintManager().UpdateLayout();
    QTest::mouseClick(window_->GetHWND(), Qt::RightButton, {}, uitest::Centre(folder->treeNode->GetItemButton()));
    uitest::Pump();
    ASSERT_EQ(view_->SelectedTreeNode(), folder->treeNode);
    platform_test::WhenDialogOpens([&](QFileDialog* dialog) {
        dialog->selectFile(QString::fromStdString(file.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    view_->Operations().Upload();
    EXPECT_FALSE(folder->IsLoaded());
    Settle([&] { return NamesOnServer(inbox).count("上传 测试 😀.txt") == 1; });
    tasks->StopTaskMonitor();
    tasks->_UnInit();

    view_->SelectTreeNode(folder->treeNode, true);
    Settle([&] { return folder->IsLoaded() && ListRows() == 1; });
    EXPECT_NE(RowOf(L"上传 测试 😀.txt"), nullptr);
}

}  // namespace
