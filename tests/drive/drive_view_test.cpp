// The own space view against a live marlet-server: paging, navigation, history, the path bar,
// failures and a refresh racing a page in flight.
#include "drive_view_support.h"

#include "controls/UIMultiList.h"

#include <signal.h>

namespace {

using drivetest::DriveViewTest;
using namespace DuiLib;

// Folders made with this parent id turn up as children of the own space's RootItem(), which is
// where the tests look them up.
constexpr std::int32_t kTopId = 1;

// Widens byte by byte, so the result is right for ASCII only. That suits generated names such as
// "L7"; names in other scripts are written as wide literals instead.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The cell of "tree_expand.png" the node's expander shows now: 0 the folded mark, 18 the open one.
int ShownExpanderCell(CTreeNodeUI* node) {
    // A selected option draws its selected image and an unselected one its normal image, so the
    // state decides which string to read. The source rectangle in it then names the cell:
    // '18,0,27,9' starts at x = 18, giving 18.
    COptionUI* expander = node->GetFolderButton();
    const std::wstring image = expander->IsSelected() ? expander->GetSelectedImage() : expander->GetNormalImage();
    if (image.find(L"source='0,0,9,9'") != std::wstring::npos) return 0;
    if (image.find(L"source='18,0,27,9'") != std::wstring::npos) return 18;
    // Matches neither mark, so a comparison with 0 or 18 fails rather than passing by accident.
    return -1;
}

// Scrolls the list to its end and one notch further, as a user reaching the last row does.
void ScrollToEnd(CMultiListUI* list) {
    list->EndDown();
    list->LineDown();
}

// 120 entries give two full pages and a short one: 50 rows on opening, 100 after the first scroll
// to the end, 120 after the second. A third scroll must send nothing.
TEST_F(DriveViewTest, AFolderPagesInFiftiesAndStopsWhenComplete) {
    const std::int32_t big = MakeFolder("big", kTopId);
    for (int i = 0; i < 120; ++i) MakeFolder("entry" + std::to_string(i), big);
    ActivateAndWait();
    TMYFILEINFO* folder = OpenChild(view_->RootItem(), L"big");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(ListRows(), 50);
    // The first page already reports the size of the whole folder, while only 50 rows are loaded.
    EXPECT_EQ(folder->total, 120);

    for (const int expected : {100, 120}) {
        // Taken anew in each round, so the check below measures this scroll alone and the requests
        // of activation and opening do not count.
        const int sent = view_->requests;
        ScrollToEnd(view_->Controls().list);
        // Waits for the folder's own count and the list's rows together, so the next scroll starts
        // from a list that has the new page in it.
        Settle([&] { return folder->loaded == expected && ListRows() == expected; });
        EXPECT_EQ(view_->requests, sent + 1);
    }
    const int sent = view_->requests;
    ScrollToEnd(view_->Controls().list);
    // Gives work still queued by the scroll a chance to run, so that a request sent late would be
    // counted too.
    uitest::Pump(20);
    EXPECT_EQ(view_->requests, sent) << "a complete folder asks for nothing";
    EXPECT_EQ(ListRows(), 120);
    EXPECT_EQ(folder->treeNode->GetCountChild(), 120) << "every loaded child folder has its node";
}

TEST_F(DriveViewTest, FoldedNodesShowTheFoldedMarkAndIconsKeepTheirSize) {
    MakeFolder("文档", kTopId);
    // The inner call runs first and its returned id becomes the parent, so "inner" ends up inside
    // "照片". "文档" stays empty and is never opened here.
    MakeFolder("inner", MakeFolder("照片", kTopId));
    ActivateAndWait();
    CTreeNodeUI* documents = Child(view_->RootItem(), L"文档")->treeNode;
    ASSERT_NE(documents, nullptr);
    EXPECT_FALSE(documents->IsExpanded());
    EXPECT_EQ(ShownExpanderCell(documents), 0) << "a folder not loaded yet is folded";
    // Positions are set by layout, so the window has to process events before the icon's height
    // can be read.
    uitest::Pump(5);
    EXPECT_EQ(documents->GetCheckBox()->GetPos().Height(), 16) << "the 16 px folder icon is not stretched";

    TMYFILEINFO* photos = OpenChild(view_->RootItem(), L"照片");
    ASSERT_NE(photos, nullptr);
    // Opening a folder gives its children their nodes but does not unfold it, which is why the
    // mark checked next is still the folded one.
    ASSERT_EQ(photos->treeNode->GetCountChild(), 1);
    EXPECT_EQ(ShownExpanderCell(photos->treeNode), 0) << "loaded, its child hidden";
    photos->treeNode->Expand(true);
    EXPECT_EQ(ShownExpanderCell(photos->treeNode), 18);
}

TEST_F(DriveViewTest, TheExpanderOfAFolderNotLoadedYetLoadsAndUnfoldsIt) {
    MakeFolder("inner", MakeFolder("照片", kTopId));
    ActivateAndWait();
    TMYFILEINFO* photos = Child(view_->RootItem(), L"照片");
    ASSERT_NE(photos, nullptr);
    ASSERT_FALSE(photos->IsLoaded());
    CTreeNodeUI* node = photos->treeNode;
    uitest::Pump(5);
    const int sent = view_->requests;
    // Sends a real click through the window instead of calling Expand, so the button's own
    // handling is tested. The centre is worked out on each call because unfolding can move things.
    auto clickExpander = [&] {
        uitest::Click(window_->GetHWND(), uitest::Centre(node->GetFolderButton()));
        uitest::Pump(2);
    };
    clickExpander();
    EXPECT_EQ(view_->requests, sent + 1);
    // The click only starts the load. The child node exists once the reply has been handled, so
    // the checks on GetChildNode(0) must come after this wait.
    Settle([&] { return photos->IsLoaded() && node->GetCountChild() == 1; });
    EXPECT_TRUE(node->IsExpanded());
    EXPECT_TRUE(node->GetChildNode(0)->IsVisible());
    EXPECT_EQ(ShownExpanderCell(node), 18);
    EXPECT_EQ(view_->CurrentFolder(), view_->RootItem()) << "unfolding does not open the folder";

    // Loaded now: the expander folds it without a request.
    clickExpander();
    EXPECT_FALSE(node->IsExpanded());
    EXPECT_FALSE(node->GetChildNode(0)->IsVisible());
    // Still the one request from the first click, so the second click added none.
    EXPECT_EQ(view_->requests, sent + 1);
}

TEST_F(DriveViewTest, ALoadedFolderOpensAgainWithoutARequest) {
    MakeFolder("文档", kTopId);
    MakeFolder("inner", MakeFolder("照片", kTopId));
    ActivateAndWait();
    OpenChild(view_->RootItem(), L"照片");
    EXPECT_EQ(ListRows(), 1);
    const int sent = view_->requests;
    // Goes to the top-level folder and back. Both are loaded, so both moves are served from what
    // the tree already holds.
    view_->SelectTreeNode(view_->RootItem()->treeNode, false);
    view_->SelectTreeNode(Child(view_->RootItem(), L"照片")->treeNode, false);
    uitest::Pump(10);
    EXPECT_EQ(view_->requests, sent);
    EXPECT_EQ(view_->CurrentFolder()->name, L"照片");
    EXPECT_EQ(ListRows(), 1);

    // A stale folder is fetched again when it is shown.
    TMYFILEINFO* photos = view_->CurrentFolder();
    view_->MarkStale(photos->id);
    view_->SelectTreeNode(view_->RootItem()->treeNode, false);
    view_->SelectTreeNode(photos->treeNode, false);
    Settle([&] { return photos->IsLoaded() && ListRows() == 1; });
    // The count covers marking, the visit to the top-level folder and the reopening together, so
    // exactly one request went out for all three.
    EXPECT_EQ(view_->requests, sent + 1);
    EXPECT_FALSE(view_->IsStale(photos->id));
}

TEST_F(DriveViewTest, TheMainWindowsNotificationsReachTheView) {
    MakeFolder("readme-folder", kTopId);
    MakeFolder("notes", kTopId);
    ActivateAndWait();
    const DiskViewControls& controls = view_->Controls();
    CPaintManagerUI& manager = window_->GetPaintManager();

    controls.showTiles->Selected(true);
    EXPECT_EQ(controls.listSwitch->GetCurSel(), 1);
    EXPECT_EQ(controls.tiles->GetCount(), 2);
    controls.showList->Selected(true);
    EXPECT_EQ(controls.listSwitch->GetCurSel(), 0);
    EXPECT_EQ(ListRows(), 2);

    // The filter box: its hint goes with the focus, Return filters.
    EXPECT_EQ(std::wstring(controls.searchWord->GetText()), L"搜索我的空间");
    // SendNotify passes the message along the window's notification route to the page without
    // moving the real keyboard focus.
    manager.SendNotify(controls.searchWord, DUI_MSGTYPE_SETFOCUS);
    EXPECT_EQ(std::wstring(controls.searchWord->GetText()), L"");
    EXPECT_EQ(controls.searchWord->GetTextColor(), kSearchTextColor);
    // Upper case on purpose: it has to match "readme-folder" whatever the case, and leave out
    // "notes", taking the list from two rows to one.
    controls.searchWord->SetText(L"README");
    manager.SendNotify(controls.searchWord, DUI_MSGTYPE_RETURN);
    EXPECT_EQ(ListRows(), 1);

    // Refresh fetches the shown folder again; the button waits a moment before it is usable.
    const int sent = view_->requests;
    manager.SendNotify(controls.refresh, DUI_MSGTYPE_CLICK);
    EXPECT_EQ(view_->requests, sent + 1);
    Settle([&] { return view_->RootItem()->IsLoaded() && controls.refresh->IsEnabled(); });
    EXPECT_EQ(ListRows(), 2) << "a new listing shows without the filter";
}

// ActivateAndWait works on the own space view only, so this test activates the shared page and
// waits for it by hand.
TEST_F(DriveViewTest, TheSharedSpaceOpensItsTopLevelFolderWhileItsPageIsHidden) {
    CAbstractDiskWnd* shared = window_->routing.View(1);
    ASSERT_NE(shared, nullptr);
    ASSERT_FALSE(shared->IsVisible());
    shared->ActivateView();
    Settle([&] { return shared->RootItem() && shared->RootItem()->IsLoaded() && shared->CurrentFolder(); });
    EXPECT_EQ(shared->CurrentFolder(), shared->RootItem());
    EXPECT_EQ(shared->SelectedTreeNode(), shared->RootItem()->treeNode);
    EXPECT_EQ(std::wstring(shared->Controls().pathButtons[0]->GetText()), L"我的共享");
    ASSERT_NE(shared->TrashItem(), nullptr);
    EXPECT_EQ(shared->TrashItem()->kind, kSpaceSharedTrash);
}

TEST_F(DriveViewTest, ATipShowsForAMoment) {
    ActivateAndWait();
    CLabelUI* tip = view_->Controls().tip;
    ASSERT_NE(tip, nullptr);
    view_->ShowTip(L"已添加到下载列表");
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(std::wstring(tip->GetText()), L"已添加到下载列表");
    // Nothing in the test hides the tip, so this wait ends only if the tip goes away by itself.
    Settle([&] { return !tip->IsVisible(); });
}

TEST_F(DriveViewTest, BackAndForwardFollowTheFoldersOpened) {
    MakeFolder("b", MakeFolder("a", kTopId));
    ActivateAndWait();
    TMYFILEINFO* a = OpenChild(view_->RootItem(), L"a");
    TMYFILEINFO* b = OpenChild(a, L"b");
    const DiskViewControls& controls = view_->Controls();
    EXPECT_TRUE(controls.back->IsEnabled());
    EXPECT_FALSE(controls.forward->IsEnabled());

    // One move through the history and the state expected after it. The steps build on each other:
    // they start at b with the top-level item and a behind it, and end at b again.
    struct Step {
        const char* name;
        void (drivetest::CountingView::*move)();
        TMYFILEINFO* shown;
        bool backEnabled;
        bool forwardEnabled;
    };
    const Step steps[] = {
        {"back to a", &drivetest::CountingView::GoBack, a, true, true},
        {"back to the top", &drivetest::CountingView::GoBack, view_->RootItem(), false, true},
        {"forward to a", &drivetest::CountingView::GoForward, a, true, true},
        {"forward to b", &drivetest::CountingView::GoForward, b, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (view_->*step.move)();
        uitest::Pump();
        EXPECT_EQ(view_->CurrentFolder(), step.shown);
        EXPECT_EQ(view_->SelectedTreeNode(), step.shown->treeNode);
        EXPECT_EQ(controls.back->IsEnabled(), step.backEnabled);
        EXPECT_EQ(controls.forward->IsEnabled(), step.forwardEnabled);
    }

    // A refresh of the top-level item frees a and b. History keeps them by id: a is loaded again
    // and is followed; b is not in the tree any more and its entry is dropped.
    view_->SelectTreeNode(view_->RootItem()->treeNode, false);
    view_->Refresh(false);
    Settle([&] { return view_->RootItem()->IsLoaded() && ListRows() == 1; });
    // Before this call the entries behind are top, a, b, since selecting the top-level item left
    // b. Going back meets b first, finds no such folder and drops it, then follows a, which leaves
    // one entry.
    view_->GoBack();
    uitest::Pump();
    // Looked up again by name because the refresh freed the old item. The pointers a and b, and
    // the steps table holding them, must not be used from here on.
    TMYFILEINFO* reloaded = Child(view_->RootItem(), L"a");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(view_->CurrentFolder(), reloaded);
    EXPECT_EQ(view_->SelectedTreeNode(), reloaded->treeNode);
    EXPECT_EQ(view_->State().backStack.size(), 1U) << "only the top-level item is left behind";
}

TEST_F(DriveViewTest, AThirtyLevelFolderShowsThePathOfItsFirstTwentyFiveLevels) {
    std::int32_t parent = kTopId;
    // Each new id becomes the next parent, so this builds one chain, L1 down to L30, and not
    // thirty siblings.
    for (int level = 1; level <= 30; ++level) parent = MakeFolder("L" + std::to_string(level), parent);
    ActivateAndWait();
    TMYFILEINFO* folder = view_->RootItem();
    // OpenChild returns null when a child is missing, and the loop condition then stops the
    // descent before that null is used.
    for (int level = 1; level <= 30 && folder; ++level) folder = OpenChild(folder, Wide("L" + std::to_string(level)));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->treeNode->GetTreeLevel(), 30);

    const DiskViewControls& controls = view_->Controls();
    // Index 0 is the space itself and index n is folder Ln. The bar is filled from the top of the
    // path, not from the open folder upwards.
    for (int level = 0; level < kPathBarLevels; ++level) {
        SCOPED_TRACE(level);
        ASSERT_NE(controls.pathButtons[level], nullptr);
        EXPECT_TRUE(controls.pathButtons[level]->IsVisible());
        EXPECT_EQ(std::wstring(controls.pathButtons[level]->GetText()),
                  level == 0 ? std::wstring(L"我的空间") : Wide("L" + std::to_string(level)));
        EXPECT_EQ(std::wstring(controls.pathLabels[level]->GetText()), L">");
    }
    // A path button opens its folder.
    view_->OnPathButton(controls.pathButtons[3]);
    uitest::Pump();
    EXPECT_EQ(view_->CurrentFolder()->name, L"L3");
    // The path now ends at L3, which uses buttons 0 to 3, so the next one has to be hidden again.
    EXPECT_FALSE(controls.pathButtons[4]->IsVisible());
}

TEST_F(DriveViewTest, AFailingListingShowsItsNotice) {
    ActivateAndWait();
    server_->stop(SIGTERM);
    view_->Refresh(false);
    // The failure arrives as a message to the window, whose handler adds it to notices, so events
    // must run before there is anything to read.
    Settle([&] { return !window_->notices.empty(); });
    EXPECT_NE(window_->notices.front().second.find(L"打开网盘失败"), std::wstring::npos);
}

TEST_F(DriveViewTest, AfterAFailedFirstListingRefreshIsUsableAndListsTheSpace) {
    MakeFolder("文档 📄", kTopId);
    const std::string served = server_->baseUrl();
    // Changed only after SetUp has signed in and the folder exists, so the listing is the one
    // thing that fails.
    MarletClient::Config.SetServerUrl("http://127.0.0.1:1/nds/api");  // nothing answers there
    // ActivateAndWait would wait here for a loaded top-level item that cannot come.
    view_->ActivateView();
    Settle([&] { return !window_->notices.empty(); });
    MarletClient::Config.SetServerUrl(served);

    CButtonUI* refresh = view_->Controls().refresh;
    // SendNotify below does not go through the mouse, so whether a user could press the button has
    // to be checked separately.
    Settle([&] { return refresh->IsEnabled(); });
    window_->GetPaintManager().SendNotify(refresh, DUI_MSGTYPE_CLICK);
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && ListRows() == 1; });
    EXPECT_NE(Child(view_->RootItem(), L"文档 📄"), nullptr);
}

TEST_F(DriveViewTest, ARightClickOnANodeSelectsItWithoutOpeningIt) {
    MakeFolder("x", MakeFolder("a", kTopId));
    ActivateAndWait();
    TMYFILEINFO* a = Child(view_->RootItem(), L"a");
    ASSERT_NE(a, nullptr);
    // Places the nodes, so that the centre computed for the click is where the node really is.
    window_->GetPaintManager().UpdateLayout();
    const int sent = view_->requests;
    QTest::mouseClick(window_->GetHWND(), Qt::RightButton, {}, uitest::Centre(a->treeNode->GetItemButton()));
    uitest::Pump();
    EXPECT_EQ(view_->SelectedTreeNode(), a->treeNode);
    // The folder is not loaded, so opening it would have needed a request.
    EXPECT_EQ(view_->requests, sent);
    EXPECT_FALSE(a->IsLoaded());
    EXPECT_EQ(ListRows(), 1) << "the list still shows the top-level folder";
}

TEST_F(DriveViewTest, ADoubleClickOnAFolderRowOpensTheFolder) {
    MakeFolder("inner", MakeFolder("文档", kTopId));
    ActivateAndWait();
    window_->GetPaintManager().UpdateLayout();
    ASSERT_EQ(ListRows(), 1);
    CControlUI* row = view_->Controls().list->GetItemAt(0);
    QTest::mouseDClick(window_->GetHWND(), Qt::LeftButton, {}, uitest::Centre(row));
    TMYFILEINFO* documents = Child(view_->RootItem(), L"文档");
    Settle([&] { return documents->IsLoaded() && ListRows() == 1; });
    EXPECT_EQ(view_->CurrentFolder(), documents);
    EXPECT_EQ(view_->SelectedTreeNode(), documents->treeNode);
    // Opening from the list is recorded in the history just as opening from the tree is.
    EXPECT_TRUE(view_->Controls().back->IsEnabled());
}

TEST_F(DriveViewTest, ARefreshWhileAPageIsInFlightLeavesNothingBehind) {
    const std::int32_t big = MakeFolder("big", kTopId);
    // 60 entries leave 10 beyond the first page of 50, so scrolling to the end has a second page
    // to ask for.
    for (int i = 0; i < 60; ++i) MakeFolder("entry" + std::to_string(i), big);
    ActivateAndWait();
    TMYFILEINFO* folder = OpenChild(view_->RootItem(), L"big");
    ASSERT_NE(folder, nullptr);
    // The second page goes out; before it comes back the whole tree is rebuilt, freeing the folder.
    ScrollToEnd(view_->Controls().list);
    view_->Refresh(true);
    Settle([&] { return view_->RootItem()->IsLoaded() && view_->CurrentFolder() == view_->RootItem(); });
    // Lets the late second page arrive. Its folder is gone by now, so the rows must stay at the
    // single "big", and the old folder pointer is not touched again.
    uitest::Pump(20);
    EXPECT_EQ(ListRows(), 1);
    EXPECT_EQ(view_->RootItem()->children.front()->name, L"big");
    EXPECT_FALSE(view_->RootItem()->children.front()->IsLoaded());
}

TEST_F(DriveViewTest, SigningOutForgetsTheUsersFoldersWhileAPageIsInFlight) {
    MakeFolder("inner", MakeFolder("a", kTopId));
    ActivateAndWait();
    TMYFILEINFO* a = Child(view_->RootItem(), L"a");
    ASSERT_NE(a, nullptr);
    // Deliberately not followed by a wait: the reply must still be outstanding when the folders
    // are forgotten.
    view_->SelectTreeNode(a->treeNode, false);  // its first page is on its way
    window_->routing.ForgetAll();
    EXPECT_EQ(view_->RootItem(), nullptr);
    EXPECT_EQ(view_->CurrentFolder(), nullptr);
    EXPECT_EQ(view_->Controls().tree->GetCount(), 0);
    EXPECT_EQ(ListRows(), 0);
    EXPECT_TRUE(view_->State().backStack.empty());
    // The condition is never true, so this runs events for the full 500 ms. Settle would not do,
    // as it fails the test when its time runs out.
    uitest::RunUntil([] { return false; }, 500);  // time for the late page to arrive
    EXPECT_EQ(view_->Controls().tree->GetCount(), 0) << "the late page is dropped";

    // The next sign-in starts from the service again.
    ActivateAndWait();
    EXPECT_EQ(ListRows(), 1);
}

}  // namespace
