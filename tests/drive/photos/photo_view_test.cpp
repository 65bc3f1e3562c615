// The photo page against a live marlet-server with the demo account's pictures: the timeline and
// the tags, the photos of a year, a month and a tag, style switches (with a listing in flight), the
// thumbnails of the tiles, new tags, saving a photo and downloading photos.
#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "controls/UIMultiList.h"
#include "controls/UIPicButton.h"
#include "controls/UITileList.h"
#include "drive/DriveRequests.h"
#include "drive/ops/InPlaceEdit.h"
#include "drive/ops/LocalCopies.h"
#include "drive/photos/LabelListDlg.h"
#include "drive/photos/PhotoView.h"
#include "drive/photos/SavePhoto.h"
#include "drive/photos/ServiceThumbnails.h"
#include "platform/desktop/file_dialog_answer.h"  // tests/platform/desktop
#include "platform/platform_test_support.h"
#include "shell/DrivePageRouting.h"
#include "shell/main_wnd_support.h"  // tests/shell
#include "shell/result_window.h"     // tests/shell
#include "support/server_process.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace {

using namespace DuiLib;
using shelltest::DialogAnswer;
using shelltest::OpenWindowOfClass;

// Runs the real photo view in a small window against a server process started for each test, so
// that requests, replies and controls work together. A test acts through the view's methods or
// through notifications, which PhotoWindow hands to the page routing; replies come back as window
// messages, and notices among them are kept in the window. Since replies arrive through the event
// loop, tests wait with Settle until the expected state is reached. Helpers that answer a dialog
// have to be set up before the call that opens it. The tag chooser is also tested alone, without a
// server.
class PhotoWindow : public uitest::TestWindow {
public:
    // The two empty controls take tabs 0 and 1, which puts the photo page at index 2, the index
    // that InitWindow selects and Photos reads.
    PhotoWindow()
        : TestWindow(
              L"<Window size=\"900,600\"><TabLayout name=\"frameswitch\"><Control/><Control/>"
              L"<MyPhoto name=\"myPhoto\"/></TabLayout></Window>") {
        onNotify = [this](TNotifyUI& msg) { routing.HandleNotify(msg, GetHWND()); };
    }
    // Supplies the view for the MyPhoto element of the layout above; null means the name is not
    // one of this window's own.
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        return std::wstring_view(pstrClass) == L"MyPhoto" ? new CPhotoDiskWnd : nullptr;
    }
    void InitWindow() override {
        auto* pages = static_cast<CTabLayoutUI*>(Find(L"frameswitch"));
        pages->SelectItem(2);
        routing.Bind(m_PaintManager, pages);
    }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        // Deliveries are consumed here and their notices appended to the list; other messages go
        // on to the base window.
        handled = shelltest::HandleDelivery(msg, wParam, lParam, notices);
        return handled ? 0 : TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    CPhotoDiskWnd* Photos() { return static_cast<CPhotoDiskWnd*>(routing.View(2)); }

    CDrivePageRouting routing;
    shelltest::Notices notices;
};

// The demo pictures of this year: four in the photo folder, one in a shared folder.
const std::set<std::wstring> kThisYearsPhotos{L"snow.jpg", L"lake.png", L"spring.jpg", L"today.jpg", L"group.jpg"};

// Reply callback that copies the answer into the Json::Value given as user data. That value must
// live until the reply comes; callers here read it right after the request, so they count on the
// answer being there when the request returns.
void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

// Taken in UTC, so the machine's time zone does not shift the year around New Year.
int ThisYear() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_year + 1900;
}

// A set hides order and duplicates, so where these matter a test checks the size or the position
// as well.
std::set<std::wstring> NamesOf(const std::vector<std::shared_ptr<TMYFILEINFO>>& items) {
    std::set<std::wstring> names;
    for (const auto& item : items) names.insert(item->name);
    return names;
}

// Each test gets its own home folder, server and login, so tags made or deleted in one test are
// not seen by the next.
class PhotoViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        ::setenv("MARLET_HOME", home_.path().c_str(), 1);
        // Comes after MARLET_HOME is set, so that the paths can be taken from the temporary folder
        // and not from the user's own home.
        LocalPaths::InitAtStart();
        server_ = std::make_unique<marlet::testing::ServerProcess>(home_.path() / "server",
                                                                   std::vector<std::string>{"--demo"});
        MarletClient::Config.SetServerUrl(server_->baseUrl());
        Json::Value reply;
        MarletClient::UserLogin(kAccount, kPassword, Keep, &reply);
        // A fatal failure here skips the test body but not TearDown, which therefore has to cope
        // with a window that was not created.
        ASSERT_EQ(reply["code"].asInt(), 0);
        LocalPaths::SetCurrentAccount(L"demo@marlet.local");
        LocalPaths::OnLoginSucceeded();
        window_ = new PhotoWindow;
        window_->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        window_->ShowWindow();
        // Results are addressed to a window handle, so the target can be set only after Create has
        // made the window.
        SetUiResultTarget(window_->GetHWND());
        SetDriveDelivery(ShellUiDelivery());
        view_ = window_->Photos();
        ASSERT_NE(view_, nullptr);
    }
    // Takes down the process-wide parts first: the thumbnail fetcher, the task manager, the result
    // target and the delivery. Only then are pending events run and the window closed, so that a
    // late result finds no target instead of a window being destroyed.
    void TearDown() override {
        CPicButtonUI::SetThumbFetcher(nullptr);
        // Only the thumbnail and download tests open the task manager; it is a singleton, so
        // leaving it open would carry their database into the next test.
        if (CTaskManager::GetInstance()->IsInited()) {
            CTaskManager::GetInstance()->StopTaskMonitor();
            CTaskManager::GetInstance()->_UnInit();
        }
        SetUiResultTarget(nullptr);
        SetDriveDelivery({});
        uitest::Pump();
        // Null when SetUp stopped before the window was made; the session check below covers a
        // failed login in the same way.
        if (window_) uitest::CloseWindow(window_);
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        LocalPaths::OnLogoutSucceeded();
    }

    // Runs the event loop until the condition holds or the time limit of 15000 is used up. A
    // timeout is recorded as a fatal failure but leaves only this helper, so the test's next line
    // still runs.
    void Settle(const std::function<bool()>& until) { ASSERT_TRUE(uitest::RunUntil(until, 15000)); }
    // Null when the view has no control with this suffix, which Route uses to tell buttons from
    // menu items.
    CControlUI* Toolbar(const wchar_t* suffix) const { return view_->Controls().ControlBySuffix(suffix); }
    // A click on a toolbar button or a context menu item, as the main window hands it on.
    void Route(const wchar_t* name) {
        // A name found among the view's controls is sent as a click from that control; another
        // name is sent as an item click, as a context menu would send it.
        if (CControlUI* button = Toolbar(name)) {
            window_->GetPaintManager().SendNotify(button, DUI_MSGTYPE_CLICK);
            return;
        }
        // A stand-alone control that only carries the name. It is gone when Route returns, so the
        // notification has to be handled within SendNotify.
        CControlUI menuItem;
        menuItem.SetName(name);
        window_->GetPaintManager().SendNotify(&menuItem, DUI_MSGTYPE_ITEMCLICK);
    }
    // Null while no edit is open, so tests also use it to check whether naming is under way.
    QLineEdit* EditLine() const {
        auto* edit = static_cast<CEditUI*>(view_->State().editControl);
        return edit ? edit->GetLineEdit() : nullptr;
    }
    // Presses the new-tag button; the edit on the proposed name, or null when none opened.
    QLineEdit* StartNewTag() {
        // The edit is created by the click, then laid out and shown by the layout update and the
        // pump, so that typing into it works.
        Route(L"ButtonNewTag");
        window_->GetPaintManager().UpdateLayout();
        uitest::Pump();
        return EditLine();
    }
    // Asks the service directly, past the view and its tag list. The result is a vector so that
    // duplicates and order remain visible.
    std::vector<std::string> TagsOnServer() {
        Json::Value reply;
        MarletClient::PhotoTagRecent(Keep, &reply);
        std::vector<std::string> names;
        for (const Json::Value& tag : reply["tags"]) names.push_back(tag["tagName"].asString());
        return names;
    }
    // Selects the listed photos of these names as clicks (with Ctrl after the first) do.
    void SelectPhotos(const std::set<std::wstring>& names) {
        CMultiListUI* list = view_->Controls().list;
        // Clears the selection first; the first click is then a plain one, and the later ones hold
        // Ctrl because a plain click would replace what is already selected.
        list->SelectItem(-1);
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (int index = 0; index < list->GetCount(); ++index) {
            const TMYFILEINFO* item = ItemOfControl(list->GetItemAt(index));
            if (!item || !names.count(item->name)) continue;
            // The click goes to the centre of the row, so the row needs an up-to-date position.
            window_->GetPaintManager().UpdateLayout();
            uitest::Click(window_->GetHWND(), uitest::Centre(list->GetItemAt(index)), modifiers);
            modifiers = Qt::ControlModifier;
        }
        uitest::Pump();
        // Fails when one of the names is not in the list or a click missed its row.
        ASSERT_EQ(list->GetSelectedItems().size(), names.size());
    }
    int ListRows() const { return view_->Controls().list->GetCount(); }
    // Rows without an item behind them are skipped, so the set can be smaller than ListRows.
    std::set<std::wstring> ListedNames() const {
        std::set<std::wstring> names;
        CMultiListUI* list = view_->Controls().list;
        for (int i = 0; i < list->GetCount(); ++i)
            if (const TMYFILEINFO* item = ItemOfControl(list->GetItemAt(i))) names.insert(item->name);
        return names;
    }
    // Selects a style option as a click does; the page's routing rebuilds the view.
    void ChooseStyle(const wchar_t* suffix) {
        auto* option = static_cast<COptionUI*>(view_->Controls().ControlBySuffix(suffix));
        ASSERT_NE(option, nullptr);
        // Selecting the option raises its notification, so the style changes as it would by hand.
        option->Selected(true);
    }
    // The view in this style with its top-level item loaded and shown.
    void ShowStyle(const wchar_t* suffix) {
        ChooseStyle(suffix);
        // The switch builds a new tree, so item pointers from the former style must not be used
        // afterwards; callers ask RootItem again. Both the loaded tree and an open folder are
        // awaited, as a test may act on either.
        Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && view_->CurrentFolder(); });
    }
    // Returns the first child with this name or null. The pointer is borrowed: the folder's list
    // owns the item, and it ends when the list is rebuilt.
    TMYFILEINFO* Child(TMYFILEINFO* folder, const std::wstring& name) {
        for (const auto& child : folder->children)
            if (child->name == name) return child.get();
        return nullptr;
    }
    // Opens an entry as a click on its node does and waits until the list shows `rows` photos.
    void Open(TMYFILEINFO* entry, int rows) {
        // Lets callers pass the result of Child straight in: a missing entry fails here before its
        // tree node is read.
        ASSERT_NE(entry, nullptr);
        view_->SelectTreeNode(entry->treeNode, false);
        Settle([&] { return view_->CurrentFolder() == entry && ListRows() == rows; });
    }

    static constexpr const char* kAccount = "demo@marlet.local";
    static constexpr const char* kPassword = "marlet-demo";
    // Declared before the server on purpose: members are destroyed in reverse order, so the server
    // process goes before the folder that holds its data.
    platform_test::TempFolder home_;
    std::unique_ptr<marlet::testing::ServerProcess> server_;
    // Not deleted by the fixture; TearDown closes it. The view below belongs to this window.
    PhotoWindow* window_ = nullptr;
    CPhotoDiskWnd* view_ = nullptr;
};

// Answers the tag chooser once it is on screen: checks the tags named, then presses OK.
class ChooserAnswer {
public:
    // The call that opens the chooser does not return until the chooser is closed, so the answer
    // must come from a timer that fires inside the dialog's event loop. Create this object before
    // that call. The timer is a member, so no tick can come after the object is gone.
    explicit ChooserAnswer(std::vector<std::wstring> check) : m_check(std::move(check)) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { TryAnswer(); });
        m_timer.start();
    }
    // The labels shown in the chooser, in row order. A non-empty list also marks the chooser as
    // answered.
    std::vector<std::wstring> offered;

private:
    void TryAnswer() {
        CWindowHost* host = OpenWindowOfClass(QStringLiteral("text_list_Dlg"));
        // Not open yet, or answered on an earlier tick while the dialog is still closing;
        // answering twice would uncheck the rows again.
        if (!host || !host->Manager() || !offered.empty()) return;
        auto* list = static_cast<CTreeViewUI*>(host->Manager()->FindControl(L"select_list"));
        CControlUI* ok = host->Manager()->FindControl(L"ButtonOK");
        // An empty position means the dialog has not been laid out; the next tick tries again.
        if (!list || !ok || ok->GetPos().IsEmpty()) return;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* node = static_cast<CTreeNodeUI*>(list->GetItemAt(i));
            offered.emplace_back(node->GetItemText());
            if (std::ranges::find(m_check, offered.back()) != m_check.end())
                host->Manager()->SendNotify(node, DUI_MSGTYPE_ITEMCLICK);
        }
        // Taken before OK is sent, because OK closes the dialog.
        uitest::GrabToPng(host, MARLET_BINARY_DIR "/test/screens/photo_chooser.png");
        host->Manager()->SendNotify(ok, DUI_MSGTYPE_CLICK);
    }
    std::vector<std::wstring> m_check;
    QTimer m_timer;
};

TEST_F(PhotoViewTest, TheTimelineListsYearsAndMonthsWithTheirKeysAndShowsThisYearsPhotos) {
    view_->ActivateView();
    // The years and the photos come in separate replies, so a loaded tree does not yet mean a
    // filled list.
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && ListRows() > 0; });
    TMYFILEINFO* root = view_->RootItem();
    const std::wstring year = std::to_wstring(ThisYear());
    const std::wstring lastYear = std::to_wstring(ThisYear() - 1);
    EXPECT_EQ(root->kind, kSpacePhotoTime);
    EXPECT_EQ(root->name, L"我的相册");
    EXPECT_EQ(root->created, year);
    ASSERT_EQ(root->children.size(), 2u);
    EXPECT_EQ(root->children[0]->name, year + L"年");
    EXPECT_EQ(root->children[0]->created, year);
    TMYFILEINFO* previous = root->children[1].get();
    EXPECT_EQ(previous->created, lastYear);
    std::set<std::wstring> monthKeys;
    for (const auto& month : previous->children) {
        monthKeys.insert(month->created);
        // Skips the year and the dash: for a key such as "2024-7", substr(5) gives "7" and the
        // name must be "7月".
        EXPECT_EQ(month->name, month->created.substr(lastYear.size() + 1) + L"月");
        EXPECT_NE(month->treeNode, nullptr);
    }
    // Month keys have no leading zero, "-3" and not "-03".
    EXPECT_EQ(monthKeys, (std::set<std::wstring>{lastYear + L"-3", lastYear + L"-7", lastYear + L"-11"}));
    EXPECT_EQ(ListedNames(), kThisYearsPhotos) << "the top-level item shows the current year's photos";
    EXPECT_TRUE(view_->Controls().refresh->IsEnabled());
    EXPECT_GE(root->children[0]->children.size(), 2u) << "this year's months";
}

TEST_F(PhotoViewTest, AYearShowsItsPhotosAgainOnEveryOpenAndAMonthOnlyItsOwn) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && ListRows() > 0; });
    TMYFILEINFO* previous = view_->RootItem()->children.at(1).get();
    // The second entry is last year, with four photos spread over its three months.
    Open(previous, 4);
    EXPECT_EQ(ListedNames(), (std::set<std::wstring>{L"city.jpg", L"beach.png", L"sunset.jpg", L"forest.jpg"}));
    EXPECT_EQ(previous->children.size(), 3u) << "the year's photos are not kept among its months";

    TMYFILEINFO* july = Child(previous, L"7月");
    Open(july, 2);
    EXPECT_EQ(ListedNames(), (std::set<std::wstring>{L"beach.png", L"sunset.jpg"}));
    // Unlike a year, a month keeps its listing, so its total is set from the reply.
    EXPECT_EQ(july->total, 2);

    // Back on the year: its photos come from the service again.
    Open(previous, 4);
    EXPECT_EQ(previous->children.size(), 3u);
}

// Every timeline entry has id 0 and a tag may share the album's id: history must tell them apart
// by all they are, or Back and Forward open another entry than the one that was open.
TEST_F(PhotoViewTest, BackAndForwardReopenTheVeryEntryThatWasOpen) {
    // The names each entry showed when it was first opened, by item address; going back or forward
    // must bring the same set again.
    std::map<const TMYFILEINFO*, std::set<std::wstring>> shown;
    auto open = [&](TMYFILEINFO* entry) {
        ASSERT_NE(entry, nullptr);
        view_->SelectTreeNode(entry->treeNode, false);
        Settle([&] { return view_->CurrentFolder() == entry && entry->IsLoaded() && ListRows() > 0; });
        // Lets events that are still queued run before the names are noted as the reference for
        // later.
        uitest::Pump(10);
        shown[entry] = ListedNames();
    };
    auto expectReopened = [&](TMYFILEINFO* entry) {
        // The folder and the selected node must have changed by the time GoBack or GoForward
        // returns; only the photos come later and are waited for.
        ASSERT_EQ(view_->CurrentFolder(), entry);
        EXPECT_EQ(view_->SelectedTreeNode(), entry->treeNode);
        Settle([&] { return ListedNames() == shown[entry]; });
    };
    // Opens entries[1…] after entries[0], the one open now, then goes back to the first and
    // forward to the last again.
    auto walk = [&](const std::vector<TMYFILEINFO*>& entries) {
        // Takes the first entry as it stands, without opening it: the caller must already have it
        // on screen with its photos listed.
        shown = {{entries[0], ListedNames()}};
        for (std::size_t i = 1; i < entries.size(); ++i) open(entries[i]);
        // Counts down without passing zero on an unsigned index. With four entries i starts at 3
        // and the body sees 2, 1 and 0; the last entry is left out because it is the one open.
        for (std::size_t i = entries.size() - 1; i-- > 0;) {
            SCOPED_TRACE("back to " + QString::fromStdWString(entries[i]->name).toStdString());
            view_->GoBack();
            expectReopened(entries[i]);
        }
        // Forward again from the second entry to the last, the same steps in the other direction.
        for (std::size_t i = 1; i < entries.size(); ++i) {
            SCOPED_TRACE("forward to " + QString::fromStdWString(entries[i]->name).toStdString());
            view_->GoForward();
            expectReopened(entries[i]);
        }
    };

    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && ListRows() > 0; });
    TMYFILEINFO* lastYear = view_->RootItem()->children.at(1).get();
    // Two months of last year after the year itself, all of them id 0 like this year's entry.
    walk({view_->RootItem(), lastYear, Child(lastYear, L"7月"), Child(lastYear, L"3月")});

    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* album = view_->RootItem();
    TMYFILEINFO* twin = nullptr;
    for (const auto& tag : album->children)
        if (tag->id == album->id) twin = tag.get();
    ASSERT_NE(twin, nullptr) << "the demo account's first tag has the album's id";
    // Whichever of the two named tags is not the twin, so that the walk has three different
    // entries.
    TMYFILEINFO* other = Child(album, twin->name == L"旅行" ? L"家人" : L"旅行");
    walk({album, twin, other});
}

TEST_F(PhotoViewTest, TagStyleListsUngroupedFirstThenTheTagsAndEachTagsPhotos) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* root = view_->RootItem();
    EXPECT_EQ(root->kind, kSpacePhotoTag);
    ASSERT_EQ(root->children.size(), 3u);
    EXPECT_EQ(root->children[0]->name, L"未分组");
    EXPECT_EQ(root->children[0]->id, -1);
    EXPECT_EQ(NamesOf(root->children), (std::set<std::wstring>{L"未分组", L"旅行", L"家人"}));
    // The global list also contains the ungrouped entry, so two real tags make three.
    ASSERT_EQ(TagList().size(), 3u);
    EXPECT_EQ(TagList().front().first, -1);
    EXPECT_TRUE(view_->Controls().ControlBySuffix(L"Button_Tag_Mgr")->IsVisible());
    // The space area grows to make room for the tag buttons and must shrink again in the time
    // style, checked at the end.
    EXPECT_EQ(view_->Controls().diskSpaceLayout->GetFixedHeight(), CPhotoDiskWnd::kTagManagerHeight);

    Open(Child(root, L"旅行"), 2);
    EXPECT_EQ(ListedNames(), (std::set<std::wstring>{L"city.jpg", L"beach.png"}));
    Open(Child(root, L"家人"), 1);
    EXPECT_EQ(ListedNames(), (std::set<std::wstring>{L"snow.jpg"}));

    ShowStyle(L"tree_style_time");
    EXPECT_EQ(view_->RootItem()->kind, kSpacePhotoTime);
    EXPECT_FALSE(view_->Controls().ControlBySuffix(L"Button_Tag_Mgr")->IsVisible());
    EXPECT_EQ(view_->Controls().diskSpaceLayout->GetFixedHeight(), CPhotoDiskWnd::kPlainSpaceHeight);
}

TEST_F(PhotoViewTest, APhotoListArrivingAfterAStyleSwitchIsDropped) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* travel = Child(view_->RootItem(), L"旅行");
    ASSERT_NE(travel, nullptr);
    // The tag's photos are asked for; before they arrive the user switches to dates.
    view_->SelectTreeNode(travel->treeNode, false);
    // No event is processed between the selection and this switch, so the reply for the tag is
    // still to be handled when the style changes.
    ChooseStyle(L"tree_style_time");
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && ListRows() == 5; });
    // Gives the outdated reply time to arrive; without it the checks could pass simply because
    // nothing had come yet.
    uitest::Pump(30);
    EXPECT_EQ(view_->RootItem()->kind, kSpacePhotoTime);
    EXPECT_EQ(ListedNames(), kThisYearsPhotos);
    // An entry of the tag kind here would mean that the late listing had been put into the new
    // tree.
    for (const auto& entry : view_->RootItem()->children) EXPECT_EQ(entry->kind, kSpacePhotoTime);
}

TEST_F(PhotoViewTest, TilesShowTheThumbnailsTheServiceSends) {
    const std::string database = (home_.path() / "tasks.db").string();
    // The database lies in the temporary home, so tasks from other runs cannot show up. TearDown
    // stops the monitor and closes the manager.
    CTaskManager::GetInstance()->_Init(database);
    CTaskManager::GetInstance()->StartTaskMonitor();
    UseServiceThumbnails();
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    auto* tilesOption = static_cast<COptionUI*>(view_->Controls().showTiles);
    ASSERT_NE(tilesOption, nullptr);
    tilesOption->Selected(true);
    view_->SelectTreeNode(Child(view_->RootItem(), L"旅行")->treeNode, false);
    CTileListUI* tiles = view_->Controls().tiles;
    // The number of tiles is awaited before the pictures, since the check below is also true for
    // an empty list.
    Settle([&] { return tiles->GetCount() == 2; });
    auto prepared = [&] {
        for (int i = 0; i < tiles->GetCount(); ++i) {
            auto* picture = static_cast<CPicButtonUI*>(
                window_->GetPaintManager().FindSubControlByName(tiles->GetItemAt(i), L"LIST_FILE_ICON"));
            // A tile counts once its icon control exists and its picture is ready; one that is not
            // is enough to keep waiting.
            if (!picture || !picture->IsPrepared()) return false;
        }
        return true;
    };
    Settle(prepared);
    EXPECT_TRUE(uitest::GrabToPng(window_->GetHWND(), MARLET_BINARY_DIR "/test/screens/photo_tag_style.png"));

    ShowStyle(L"tree_style_time");
    // Count and pictures are tested together: five tiles for this year's photos, each with its own
    // thumbnail.
    Settle([&] { return tiles->GetCount() == 5 && prepared(); });
    EXPECT_TRUE(uitest::GrabToPng(window_->GetHWND(), MARLET_BINARY_DIR "/test/screens/photo_time_style.png"));
}

TEST(LabelListDlgTest, OffersEveryTagButUngroupedAndHandsBackTheCheckedOnesInListOrder) {
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    struct Case {
        std::vector<int> clickedRows;  // a row clicked twice is unchecked again
        const wchar_t* closeWith;
        std::vector<std::int32_t> chosen;
    };
    // Without the ungrouped tag the rows are 0 = 旅行 (7), 1 = 家人 (9) and 2 = 风景 (4). Clicking rows
    // 2 and 0 must give {7, 4}, in list order and not in click order.
    const LabelListDlg::Tags tags{{-1, L"未分组"}, {7, L"旅行"}, {9, L"家人"}, {4, L"风景"}};
    for (const Case& c : {Case{{2, 0}, L"ButtonOK", {7, 4}}, Case{{1, 1}, L"ButtonOK", {}},
                          Case{{0}, L"ButtonCancel", {1}}, Case{{0}, L"ButtonClose", {1}}}) {
        // The 1 belongs to no tag offered. Cancel and Close must leave it there, while OK replaces
        // it, even with an empty list when nothing is checked.
        std::vector<std::int32_t> chosen{1};
        // The dialog writes its result into chosen, which must therefore outlive it. After the
        // closing click the test does not touch the dialog again.
        auto* dialog = new LabelListDlg(tags, chosen);
        ASSERT_TRUE(dialog->Create(nullptr, dialog->GetWindowClassName(), UI_WNDSTYLE_FRAME, 0));
        CPaintManagerUI& manager = dialog->GetPaintManager();
        auto* list = static_cast<CTreeViewUI*>(manager.FindControl(L"select_list"));
        ASSERT_EQ(list->GetCount(), 3);
        EXPECT_EQ(std::wstring(static_cast<CTreeNodeUI*>(list->GetItemAt(0))->GetItemText()), L"旅行");
        for (const int row : c.clickedRows) manager.SendNotify(list->GetItemAt(row), DUI_MSGTYPE_ITEMCLICK);
        manager.SendNotify(manager.FindControl(c.closeWith), DUI_MSGTYPE_CLICK);
        uitest::Pump();
        EXPECT_EQ(chosen, c.chosen) << std::string(QString::fromWCharArray(c.closeWith).toStdString());
    }
}

TEST_F(PhotoViewTest, TaggingThroughTheChooserAndUntaggingReachTheService) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    Open(Child(view_->RootItem(), L"家人"), 1);
    view_->Controls().list->SelectItem(0);
    {
        // Set up before AddTagToPhotos, which opens the chooser; by the time that call returns the
        // answer has been given and offered is filled.
        ChooserAnswer answer({L"旅行"});
        view_->AddTagToPhotos(window_->GetHWND());
        EXPECT_EQ(answer.offered.size(), 2u) << "未分组 is never offered";
        Settle([&] { return !window_->notices.empty(); });
    }
    EXPECT_EQ(window_->notices.back(), (std::pair<int, std::wstring>{kUiNoticeSuccess, L"添加照片标签成功"}));
    TMYFILEINFO* travel = Child(view_->RootItem(), L"旅行");
    // The tag had two photos; with snow.jpg it has three.
    Open(travel, 3);
    EXPECT_TRUE(ListedNames().count(L"snow.jpg"));

    // Untagging the photo from the tag shown lists the tag's photos again without it.
    for (int i = 0; i < ListRows(); ++i)
        if (ItemOfControl(view_->Controls().list->GetItemAt(i))->name == L"snow.jpg")
            view_->Controls().list->SelectItem(i);
    // Works on the tag that is open and the photo selected by the loop above.
    view_->RemoveTagFromPhotos();
    Settle([&] { return ListRows() == 2; });
    EXPECT_FALSE(ListedNames().count(L"snow.jpg"));
}

TEST_F(PhotoViewTest, UngroupedCannotBeDeletedAndARealTagGoesForGood) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* root = view_->RootItem();
    {
        DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
        // The first child is the ungrouped entry, which has id -1 and is no tag of the service.
        view_->SelectTreeNode(root->children.front()->treeNode, false);
        view_->DeleteTag(window_->GetHWND());
        Settle([&] { return !window_->notices.empty(); });
    }
    EXPECT_EQ(window_->notices.back(), (std::pair<int, std::wstring>{kUiNoticeFailure, L"无法删除系统标签!"}));
    EXPECT_EQ(root->children.size(), 3u);

    {
        DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
        view_->SelectTreeNode(Child(root, L"家人")->treeNode, false);
        view_->DeleteTag(window_->GetHWND());
        // The item leaves the tree once the service has agreed, so its absence is what to wait
        // for. The album item itself stays, which keeps root valid here.
        Settle([&] { return !Child(root, L"家人"); });
    }
    // With its node gone, the selection falls back to the album.
    EXPECT_EQ(view_->SelectedTreeNode(), root->treeNode);
    EXPECT_EQ(TagList().size(), 2u);
    // The service forgot it too.
    ShowStyle(L"tree_style_time");
    // Coming back to the tag style asks the service for the tags again, so the list no longer
    // depends on what the view removed by itself.
    ShowStyle(L"tree_style_dir");
    EXPECT_EQ(NamesOf(view_->RootItem()->children), (std::set<std::wstring>{L"未分组", L"旅行"}));
}

// Read as binary so that the bytes compare exactly. A file that does not exist gives an empty
// string, which then fails the comparison.
std::string ContentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary and closes at the end of the statement,
// so the next line can already read the text.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

TEST_F(PhotoViewTest, SavingAPhotoCopiesItsPictureButNeverOverwritesAFile) {
    TMYFILEINFO photo;
    photo.id = 4711;
    photo.name = L"lake.png";
    std::filesystem::create_directories(ImageCopyPath(photo).parent_path());
    // Puts the cached picture in place by hand, so that CopyPhotoTo has a source without a
    // download.
    Write(ImageCopyPath(photo), "the cached picture");

    const std::filesystem::path existing = home_.path() / "mine.png";
    Write(existing, "the user's own file");
    // Both the result and the content matter: the refusal must be reported and the existing file
    // left as it was.
    EXPECT_FALSE(CopyPhotoTo(photo, existing));
    EXPECT_EQ(ContentOf(existing), "the user's own file");

    const std::filesystem::path fresh = home_.path() / "saved.png";
    EXPECT_TRUE(CopyPhotoTo(photo, fresh));
    EXPECT_EQ(ContentOf(fresh), "the cached picture");
}

TEST_F(PhotoViewTest, ANewTagIsNamedInPlaceWithAFreeNameAndMadeOnceByTheService) {
    // Made on the service before the view loads its tags, so that the proposed name has to skip
    // both and becomes "新建标签 (2)".
    for (const char* taken : {"新建标签", "新建标签 (1)"}) {
        Json::Value reply;
        MarletClient::PhotoTagCreate(taken, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* album = view_->RootItem();
    const int nodesBefore = album->treeNode->GetCountChild();
    ASSERT_NE(StartNewTag(), nullptr);
    EXPECT_EQ(view_->State().editControl->GetName(), kTreeEditName);
    EXPECT_EQ(EditLine()->text(), QStringLiteral("新建标签 (2)"));
    EXPECT_EQ(EditLine()->selectedText(), EditLine()->text());
    // The placeholder is placed first under the album, even before the ungrouped entry.
    CTreeNodeUI* placeholder = album->treeNode->GetChildNode(0);
    EXPECT_EQ(view_->State().editedTreeNode, placeholder);
    EXPECT_EQ(view_->SelectedTreeNode(), placeholder);
    EXPECT_FALSE(Toolbar(L"ButtonNewTag")->IsEnabled());
    // A second new tag waits for the first to be named.
    view_->NewTag();
    // Called directly because the button is disabled; still only one node may have been added.
    EXPECT_EQ(album->treeNode->GetCountChild(), nodesBefore + 1);

    uitest::TypeInto(EditLine(), QStringLiteral("风景"));
    // Remembered before Return, since committing may clear the state. The pointer is used
    // afterwards only if IsLiveElement still knows it.
    CControlUI* edit = view_->State().editControl;
    QTest::keyClick(EditLine(), Qt::Key_Return);
    // The killfocus that follows finds the edit committed; a second request would be refused.
    if (view_->IsLiveElement(edit)) window_->GetPaintManager().SendNotify(edit, DUI_MSGTYPE_KILLFOCUS);
    Settle([&] { return Child(album, L"风景") && Toolbar(L"ButtonNewTag")->IsEnabled(); });
    uitest::Pump();
    // Exactly one: Return and the loss of focus both end the edit, but only one request may go
    // out.
    EXPECT_EQ(std::ranges::count(TagsOnServer(), std::string("风景")), 1);
    EXPECT_TRUE(window_->notices.empty()) << QString::fromStdWString(window_->notices.front().second).toStdString();
    TMYFILEINFO* scenery = Child(album, L"风景");
    EXPECT_EQ(album->children.front().get(), scenery);
    // The id now comes from the service; the test needs it to be positive, unlike the -1 of the
    // ungrouped entry.
    EXPECT_GT(scenery->id, 0);
    ASSERT_FALSE(TagList().empty());
    EXPECT_EQ(TagList().front(), (std::pair<std::int32_t, std::wstring>{scenery->id, L"风景"}));
    ASSERT_NE(scenery->treeNode, nullptr);
    EXPECT_EQ(scenery->treeNode->GetParentNode(), album->treeNode);
    EXPECT_EQ(std::wstring(scenery->treeNode->GetItemText()), L"风景");
    // One more than before and not two: the placeholder's place is taken by the new tag instead of
    // a second node being added.
    EXPECT_EQ(album->treeNode->GetCountChild(), nodesBefore + 1);
    EXPECT_EQ(view_->State().editControl, nullptr);
}

TEST_F(PhotoViewTest, DeletingWhileANewTagIsNamedAsksNothingAndTheTagIsStillMade) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    TMYFILEINFO* album = view_->RootItem();
    Route(L"ButtonNewTag");
    window_->GetPaintManager().UpdateLayout();
    uitest::Pump();
    ASSERT_NE(EditLine(), nullptr);
    // Waits for a confirmation that must not come; if one opened, it would be answered and
    // Answered() would report it at the end.
    DialogAnswer yes("Common_Confirm_Dlg", L"ButtonYES");
    Route(L"ButtonDeleteTag");
    // Pressing delete must leave the edit open, so that the name can still be typed.
    ASSERT_NE(EditLine(), nullptr);
    uitest::TypeInto(EditLine(), QStringLiteral("风景"));
    QTest::keyClick(EditLine(), Qt::Key_Return);
    // Pressed again while the tag is being made.
    Route(L"ButtonDeleteTag");
    // The button is enabled again only after the service has answered, so this also covers the
    // second press on delete.
    Settle([&] { return Child(album, L"风景") && Toolbar(L"ButtonNewTag")->IsEnabled(); });
    uitest::Pump();
    EXPECT_FALSE(yes.Answered());
    EXPECT_TRUE(window_->notices.empty());
    EXPECT_EQ(std::ranges::count(TagsOnServer(), std::string("风景")), 1);
}

TEST_F(PhotoViewTest, ARefusedOrAbandonedNewTagLeavesNoNodeAndFreesTheButton) {
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    const std::vector<std::string> tagsBefore = TagsOnServer();
    const struct {
        QString name;
        std::pair<int, std::wstring> notice;
    } cases[] = {
        {QStringLiteral("旅行"), {kUiNoticeFailure, L"创建标签失败，未知错误"}},  // the service has it
        {QString(), {kUiNoticeFailure, L"文件名不能为空"}},                       // refused here
    };
    for (const auto& [name, notice] : cases) {
        SCOPED_TRACE(name.toStdString());
        window_->notices.clear();
        TMYFILEINFO* album = view_->RootItem();
        const int nodesBefore = album->treeNode->GetCountChild();
        ASSERT_NE(StartNewTag(), nullptr);
        uitest::TypeInto(EditLine(), name);
        QTest::keyClick(EditLine(), Qt::Key_Return);
        Settle([&] { return !window_->notices.empty() && Toolbar(L"ButtonNewTag")->IsEnabled(); });
        EXPECT_EQ(window_->notices.back(), notice);
        EXPECT_EQ(album->treeNode->GetCountChild(), nodesBefore);
        // The placeholder must be gone from the items as well as from the tree nodes, or the two
        // would no longer match.
        EXPECT_EQ(album->children.size(), static_cast<std::size_t>(nodesBefore));
        EXPECT_EQ(view_->State().editControl, nullptr);
    }
    // Compared as vectors, so neither case may have added, removed or reordered a tag.
    EXPECT_EQ(TagsOnServer(), tagsBefore);

    // A style switch while the name is typed drops the tag; the button works afterwards.
    Route(L"ButtonNewTag");
    ASSERT_NE(view_->State().editControl, nullptr);
    // The edit is still open here; the switch has to drop the placeholder and leave the button
    // usable on return.
    ShowStyle(L"tree_style_time");
    ShowStyle(L"tree_style_dir");
    EXPECT_TRUE(Toolbar(L"ButtonNewTag")->IsEnabled());
    Route(L"ButtonNewTag");
    EXPECT_NE(view_->State().editControl, nullptr);
}

TEST_F(PhotoViewTest, SaveAsOffersThePhotosTypeInTheDownloadFolderAndNeverOverwritesAFile) {
    // A space, Chinese characters and a symbol beyond the Basic Multilingual Plane check that the
    // path survives the conversion between wide and local text.
    const std::filesystem::path chosenFolder = home_.path() / "图片 🖼";
    std::filesystem::create_directories(chosenFolder);
    Write(chosenFolder / "mine.jpg", "the user's own file");
    LocalPaths::SetDownloadFolder(FromLocalPath(chosenFolder) + L"/");
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");
    Open(Child(view_->RootItem(), L"家人"), 1);
    SelectPhotos({L"snow.jpg"});
    const TMYFILEINFO* snow = ItemOfControl(view_->Controls().list->GetItemAt(view_->Controls().list->GetCurSel()));
    ASSERT_NE(snow, nullptr);
    std::filesystem::create_directories(ImageCopyPath(*snow).parent_path());
    // The picture is already in the cache, so saving has only to copy it and the result can be
    // checked as soon as Route returns.
    Write(ImageCopyPath(*snow), "the cached picture");

    const struct {
        const wchar_t* route;
        const char* chosen;  // none: the proposed name in the starting folder
        std::filesystem::path written;
        const char* content;
    } cases[] = {
        {L"ButtonSaveAt", nullptr, chosenFolder / "snow.jpg", "the cached picture"},
        {L"photo_rbutton_saveAs", "mine.jpg", chosenFolder / "mine.jpg", "the user's own file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.route).toStdString());
        bool asked = false;
        // Registered before Route, because the dialog is answered while that call is still
        // running. The flag shows that a dialog opened at all; otherwise the checks inside would
        // be skipped silently.
        platform_test::WhenDialogOpens([&](QFileDialog* dialog) {
            asked = true;
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("保存文件到"));
            EXPECT_EQ(dialog->nameFilters(), (QStringList{"jpg文件(*.jpg) (*.jpg)", "所有文件(*.*) (*)"}));
            if (c.chosen) dialog->selectFile(QString::fromStdString((chosenFolder / c.chosen).string()));
            // QFileDialog makes accept protected, while it is public in QDialog, hence the cast.
            static_cast<QDialog*>(dialog)->accept();
        });
        Route(c.route);
        EXPECT_TRUE(asked);
        EXPECT_EQ(ContentOf(c.written), c.content);
    }
}

TEST_F(PhotoViewTest, TheDownloadButtonAndMenuItemQueueTheSelectedPhotos) {
    const std::filesystem::path downloads = home_.path() / "downloads";
    std::filesystem::create_directories(downloads);
    LocalPaths::SetDownloadFolder(FromLocalPath(downloads) + L"/");
    // The monitor is not started: the test looks only at which tasks have been added.
    CTaskManager::GetInstance()->_Init((home_.path() / "tasks.db").string());
    view_->ActivateView();
    Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded(); });
    ShowStyle(L"tree_style_dir");

    const struct {
        const wchar_t* route;
        const wchar_t* tag;
        std::set<std::wstring> selected;
        std::set<std::string> queuedAfter;
    } cases[] = {
        {L"ButtonDownload", L"旅行", {L"city.jpg", L"beach.png"}, {"city.jpg", "beach.png"}},
        {L"photo_rbutton_download", L"家人", {L"snow.jpg"}, {"city.jpg", "beach.png", "snow.jpg"}},
    };
    auto queued = [] {
        std::set<std::string> names;
        for (const int id : CTaskManager::GetInstance()->GetTaskIdList())
            if (const auto task = CTaskManager::GetInstance()->GetTask(id))
                names.insert(std::filesystem::path(task->GetFileLocalPath()).filename().string());
        return names;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.route).toStdString());
        // Each case selects as many photos as its tag has, so the size of the selection is also
        // the number of rows to wait for.
        Open(Child(view_->RootItem(), c.tag), static_cast<int>(c.selected.size()));
        SelectPhotos(c.selected);
        CControlUI* tip = view_->Controls().tip;
        // Emptied so that the text left by the first case cannot satisfy the wait in the second.
        tip->SetText(L"");
        Route(c.route);
        // The tip comes with a handler, after its task was added.
        Settle([&] { return !tip->GetText().empty() && queued().size() == c.queuedAfter.size(); });
        EXPECT_EQ(std::wstring(tip->GetText()), L"任务已经添加至下载列表");
        EXPECT_EQ(queued(), c.queuedAfter);
    }
    EXPECT_TRUE(window_->notices.empty());
}

}  // namespace
