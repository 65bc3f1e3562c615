// The folder display in a real window offscreen: rows and tiles built from a folder's children,
// sorting by header clicks, the filter, the status line and toolbar after real selections, and
// the context menu kept inside the window.
#include "drive/FolderDisplay.h"

#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"
#include "controls/UIPicButton.h"
#include "display_window.h"
#include "drive/FileIcons.h"
#include "item_support.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QFile>
#include <QTemporaryDir>

#include <fstream>
#include <mutex>

using namespace DuiLib;
using drivetest::File;
using drivetest::Folder;

namespace {

// Connects a CFolderDisplay to a real window, so clicks travel through the controls and come back
// as notifications. The helpers below read whichever of the two views state.listMode names.
class FolderDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.viewKind = 0;
        state.rootItem = Folder(L"我的空间");
        state.rootItem->kind = kSpaceOwnFolder;
        state.trashItem = Folder(L"回收站");
        state.trashItem->kind = kSpaceOwnTrash;
        folder = drivetest::SampleFolder(*state.rootItem, local);

        window = drivetest::OpenDisplayWindow();
        controls = drivetest::FindDisplayControls(window->GetPaintManager(), L"NETDISK_");
        // Needs the controls found in the window, so the window must be open and searched first.
        display = std::make_unique<CFolderDisplay>(state, controls, local.Copies());
        // Plays the part of the page that owns the display: header clicks sort, selection changes
        // refresh status line and toolbar. Set after the display exists, because both branches use
        // it.
        window->onNotify = [this](TNotifyUI& msg) {
            if (msg.sType == DUI_MSGTYPE_HEADERCLICK) display->SortByColumn(msg.pSender, *folder);
            if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) display->OnSelectionChanged(folder.get());
        };
    }
    // The display goes first, while the controls it was given still exist in the window.
    void TearDown() override {
        display.reset();
        if (window) uitest::CloseWindow(window);
    }

    // Gives null for an unknown name. The folder keeps ownership of the child.
    TMYFILEINFO* Child(const std::wstring& name) const {
        for (const auto& child : folder->children)
            if (child->name == name) return child.get();
        return nullptr;
    }
    // The one sample picture with a thumbnail on disk. Its name holds markup on purpose, to show
    // that names are displayed as plain text.
    TMYFILEINFO* Picture() const { return Child(L"<b>粗体</b>.png"); }

    // Sets mode and switch page together, then rebuilds, lays out and pumps events, so elements
    // have final positions when a test clicks or measures them.
    void Show(bool listMode) {
        state.listMode = listMode;
        controls.listSwitch->SelectItem(listMode ? 0 : 1);
        display->ShowFolder(*folder);
        window->GetPaintManager().UpdateLayout();
        uitest::Pump();
    }
    CContainerUI* Rows() const {
        return state.listMode ? static_cast<CContainerUI*>(controls.list) : static_cast<CContainerUI*>(controls.tiles);
    }
    // Follows state.listMode and not the visible page, so a test that only flips the mode reads
    // the other control at once.
    CControlUI* Element(int index) const {
        return state.listMode ? controls.list->GetItemAt(index) : controls.tiles->GetItemAt(index);
    }
    int Count() const { return state.listMode ? controls.list->GetCount() : controls.tiles->GetCount(); }
    // Goes by the item stored in each element's tag, not by label texts, and so works alike for
    // rows and tiles.
    std::vector<std::wstring> ShownNames() const {
        std::vector<std::wstring> names;
        for (int i = 0; i < Count(); ++i) names.push_back(ItemOfTag(Element(i)->GetTag())->name);
        return names;
    }
    // Steps from the element into its single inner container and takes a child there. In a row the
    // parts are icon, name, modified, type and size, in a tile picture, mark and name. The index
    // must exist, since nothing here checks for null.
    static CControlUI* Part(CControlUI* element, int index) {
        auto* outer = static_cast<CContainerUI*>(element->GetInterface(L"Container"));
        return static_cast<CContainerUI*>(outer->GetItemAt(0))->GetItemAt(index);
    }
    CControlUI* Toolbar(const wchar_t* suffix) const { return controls.ControlBySuffix(suffix); }
    // Without modifiers a click replaces the selection. The element must be laid out, as its
    // centre is the click point.
    void ClickElement(int index, Qt::KeyboardModifiers modifiers = {}) {
        uitest::Click(window->GetHWND(), uitest::Centre(Element(index)), modifiers);
        uitest::Pump(2);
    }
    // The width as laid out, which may differ from the fixed width asked for.
    int HeaderWidth(int column) const { return controls.list->GetHeader()->GetItemAt(column)->GetPos().Width(); }

    drivetest::LocalFolders local;
    DiskViewState state;
    DiskViewControls controls;
    std::shared_ptr<TMYFILEINFO> folder;
    // Closed through CloseWindow in TearDown, not deleted here.
    drivetest::DisplayWindow* window = nullptr;
    std::unique_ptr<CFolderDisplay> display;
};

// With no sort chosen, the rows keep the order of the folder's children.
TEST_F(FolderDisplayTest, RowsFollowTheTemplateWithTheHeaderWidths) {
    Show(true);
    ASSERT_EQ(Count(), 5);
    struct RowCase {
        int index;
        const wchar_t* name;
        const wchar_t* modified;
        const wchar_t* type;
        const wchar_t* size;
        const wchar_t* icon;
    };
    for (const RowCase& c : {
             // The expected values mark the special cases: xabcx.txt and the picture have local
             // copies and so use file_icon1_1.png, and a folder has an empty size where an empty
             // file shows "0 KB". An upper-case mime keeps its case in the type text ("TXT文件") but
             // still gets the text cell.
             RowCase{0, L"xabcx.txt", L"2024-03-01 08:00", L"txt文件", L"1 KB",
                     L"file='file_icon1_1.png' source='80,0,96,16' "},
             RowCase{1, L"照片", L"2024-01-05 09:30", L"文件夹", L"", L"file='file_icon1.png' source='0,0,16,16' "},
             RowCase{2, L"<b>粗体</b>.png", L"2024-02-10 12:00", L"png文件", L"1.00 MB",
                     L"file='file_icon1_1.png' source='16,0,32,16' "},
             RowCase{3, L"ab.txt", L"2023-12-24 18:45", L"TXT文件", L"2 KB",
                     L"file='file_icon1.png' source='80,0,96,16' "},
             RowCase{4, L"报告.pdf", L"2024-04-01 10:10", L"pdf文件", L"0 KB",
                     L"file='file_icon1.png' source='32,0,48,16' "},
         }) {
        CControlUI* row = Element(c.index);
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        EXPECT_EQ(row->GetName(), L"NetDiskListItem");
        EXPECT_EQ(ItemOfTag(row->GetTag())->name, c.name);
        EXPECT_EQ(row->GetFixedHeight(), 20);
        EXPECT_FALSE(row->IsContextMenuUsed());
        EXPECT_EQ(Part(row, 0)->GetParent()->GetName(), L"LIST_HL");
        EXPECT_EQ(Part(row, 0)->GetName(), L"LIST_FILE_ICON");
        EXPECT_EQ(Part(row, 0)->GetForeImage(), c.icon);
        const wchar_t* labelNames[] = {L"LIST_FILE_NAME", L"LIST_FILE_MODIFYTIME", L"LIST_FILE_MIME",
                                       L"LIST_FILE_SIZE"};
        const wchar_t* texts[] = {c.name, c.modified, c.type, c.size};
        for (int column = 0; column < 4; ++column) {
            auto* label = static_cast<CLabelUI*>(Part(row, column + 1));
            EXPECT_EQ(label->GetName(), labelNames[column]);
            EXPECT_EQ(label->GetText(), texts[column]);
            // With markup switched on, the <b> in the picture's name would be taken as formatting
            // and vanish from the text.
            EXPECT_FALSE(label->IsShowHtml());
            // The icon shares the first column with the name, so that label is 20 narrower than
            // its header. The other labels take the full width.
            EXPECT_EQ(label->GetFixedWidth(), HeaderWidth(column) - (column == 0 ? 20 : 0)) << column;
        }
    }
}

TEST_F(FolderDisplayTest, ResizedColumnsResizeEveryRow) {
    Show(true);
    controls.list->GetHeader()->GetItemAt(0)->SetFixedWidth(300);
    controls.list->GetHeader()->GetItemAt(2)->SetFixedWidth(60);
    // The header items only take up their new widths with a layout, so it has to come before
    // ResizeColumns.
    window->GetPaintManager().UpdateLayout();
    display->ResizeColumns();
    for (int i = 0; i < Count(); ++i) {
        // 300 for the column less 20 for the icon. Column 2 is part 3, because the icon is part 0,
        // and it gets its 60 in full.
        EXPECT_EQ(Part(Element(i), 1)->GetFixedWidth(), 280);
        EXPECT_EQ(Part(Element(i), 3)->GetFixedWidth(), 60);
    }
}

TEST_F(FolderDisplayTest, TilesShowPicturesMarksAndPlainToolTips) {
    Show(false);
    ASSERT_EQ(Count(), 5);
    for (int i = 0; i < Count(); ++i) {
        CControlUI* tile = Element(i);
        const TMYFILEINFO* item = ItemOfTag(tile->GetTag());
        SCOPED_TRACE(testing::PrintToString(item->name));
        EXPECT_EQ(tile->GetName(), L"NetDiskListItem");
        EXPECT_EQ(tile->GetPadding(), (RECT{5, 5, 5, 5}));
        // The tip sits on this inner stack, not on the tile element itself.
        CControlUI* stack = Part(tile, 0)->GetParent();
        EXPECT_EQ(stack->GetName(), L"LIST_VL");
        auto* picture = dynamic_cast<CPicButtonUI*>(Part(tile, 0));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetFixedHeight(), 96);
        EXPECT_EQ(Part(tile, 1)->GetName(), L"LIST_FILE_STATE_ICON");
        // Floating takes the mark out of the stack's flow, so it can lie over the picture without
        // pushing the name down.
        EXPECT_TRUE(Part(tile, 1)->IsFloat());
        auto* name = static_cast<CLabelUI*>(Part(tile, 2));
        EXPECT_EQ(name->GetText(), item->name);
        EXPECT_FALSE(name->IsShowHtml());
        if (item == Picture()) {
            EXPECT_TRUE(picture->IsPrepared());  // the thumbnail from the images folder
            // The thumbnail lies in the images folder under the file's id, here 7.
            EXPECT_NE(picture->GetBkImage().find(local.images + L"7"), std::wstring::npos);
            EXPECT_EQ(Part(tile, 1)->GetForeImage(), L"file='file_state_icon.png'");
            EXPECT_EQ(stack->GetToolTip(),
                      L"名称：<b>粗体</b>.png\r\n类型：png文件\r\n大小：1.00 MB\r\n最后修改时间：2024-02-10 12:00");
        } else {
            EXPECT_EQ(picture->GetBkImage(), LargeIcon(*item));
            // Only pictures carry the local-copy mark, even with a local copy ("xabcx.txt").
            EXPECT_EQ(Part(tile, 1)->GetForeImage(), L"");
        }
    }
    // A folder's tip leaves out the size line.
    EXPECT_EQ(Part(Element(1), 2)->GetParent()->GetToolTip(),
              L"名称：照片\r\n类型：文件夹\r\n最后修改时间：2024-01-05 09:30");

    // Hovering the tile's name shows the tile's tip as plain lines: no markup, no stray returns.
    QTest::mouseMove(window->GetHWND(), uitest::Centre(Part(Element(2), 2)));
    uitest::Pump();
    const QString tip = window->GetHWND()->toolTip();
    // Qt shows a tip as rich text once it holds tags such as <br>. The name's own < and > must
    // therefore be escaped, or <b> would turn it bold.
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;b&gt;"))) << tip.toStdString();
    EXPECT_FALSE(tip.contains(QChar('\r'))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("<br"))) << tip.toStdString();
}

// The tiles are rebuilt (a next page, a sort) while a thumbnail is still being fetched: the
// picture arriving late reaches the tile shown now.
TEST_F(FolderDisplayTest, ThumbnailArrivingAfterTheTilesWereRebuiltReachesTheNewTile) {
    const std::wstring thumbnail = local.images + L"7";
    // With the file gone, the tile has to ask for its picture.
    ASSERT_TRUE(QFile::remove(QString::fromStdWString(thumbnail)));
    // Static, so the fetcher can use both without capturing anything. The lock allows it to be
    // called from another thread while the test reads the list.
    static std::mutex mutex;
    static std::vector<std::pair<std::string, std::string>> asked;
    // Only notes the request and delivers nothing, which leaves the picture pending until the test
    // writes the file itself.
    CPicButtonUI::SetThumbFetcher([](const std::string& fileId, const std::string& path) {
        std::lock_guard lock(mutex);
        asked.emplace_back(fileId, path);
    });
    auto askedCount = [] {
        std::lock_guard lock(mutex);
        return asked.size();
    };
    // Looks the tile up anew on each call, since a rebuild replaces the elements and an older
    // pointer would dangle.
    auto shownPicture = [this] { return dynamic_cast<CPicButtonUI*>(Part(Element(2), 0)); };

    Show(false);
    // The first request must be out before the rebuild, otherwise no fetch would be under way when
    // the tiles are replaced.
    ASSERT_TRUE(uitest::RunUntil([&] { return askedCount() == 1; }));
    display->ShowFolder(*folder);
    window->GetPaintManager().UpdateLayout();
    // The new tile asks again on its own, for the same id and path.
    ASSERT_TRUE(uitest::RunUntil([&] { return askedCount() == 2; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(asked[1].first, "7");
        EXPECT_EQ(QString::fromLocal8Bit(asked[1].second.c_str()).toStdWString(), thumbnail);
    }
    EXPECT_FALSE(shownPicture()->IsPrepared());
    // Stands for the download finishing: the file appears at the path that was asked for.
    ASSERT_TRUE(drivetest::LocalFolders::SavePicture(thumbnail, QColor(0x4A, 0x90, 0xD9)));
    EXPECT_TRUE(uitest::RunUntil([&] {
        // Every round requests a repaint before looking, so the new tile gets the chance to pick
        // up the file.
        shownPicture()->Invalidate();
        return shownPicture()->IsPrepared();
    }));
    EXPECT_NE(shownPicture()->GetBkImage().find(thumbnail), std::wstring::npos);
    // The fetcher is shared by all picture buttons, so it is taken out again for the tests that
    // follow.
    CPicButtonUI::SetThumbFetcher(nullptr);
}

TEST_F(FolderDisplayTest, HeaderClicksCycleTheSortAndMarkTheHeader) {
    Show(true);
    CListHeaderUI* header = controls.list->GetHeader();
    auto click = [&](int column) {
        uitest::Click(window->GetHWND(), uitest::Centre(header->GetItemAt(column)));
        uitest::Pump(2);
    };
    // Ascending by name puts the folder ahead of the files. The second click gives the exact
    // reverse, with the folder last.
    click(0);
    EXPECT_EQ(ShownNames(),
              (std::vector<std::wstring>{L"照片", L"<b>粗体</b>.png", L"ab.txt", L"xabcx.txt", L"报告.pdf"}));
    EXPECT_EQ(header->GetItemAt(0)->GetText(), L"<f 0>文件名</f><x 10><i order_up.png>");
    click(0);
    EXPECT_EQ(ShownNames(),
              (std::vector<std::wstring>{L"报告.pdf", L"xabcx.txt", L"ab.txt", L"<b>粗体</b>.png", L"照片"}));
    EXPECT_EQ(header->GetItemAt(0)->GetText(), L"<f 0>文件名</f><x 10><i order_down.png>");
    // There are only two directions: the third click is ascending again and not a return to the
    // unsorted order.
    click(0);
    EXPECT_EQ(header->GetItemAt(0)->GetText(), L"<f 0>文件名</f><x 10><i order_up.png>");

    // The folder gets no special place here; 照片 stands second purely because of its date. A newly
    // clicked column starts ascending, and the old one loses its arrow but keeps the gap.
    click(1);  // modified, ascending by the text
    EXPECT_EQ(header->GetItemAt(0)->GetText(), L"<f 0>文件名</f><x 10>");
    EXPECT_EQ(header->GetItemAt(1)->GetText(), L"<f 0>最后修改时间</f><x 10><i order_up.png>");
    EXPECT_EQ(ShownNames(),
              (std::vector<std::wstring>{L"ab.txt", L"照片", L"<b>粗体</b>.png", L"xabcx.txt", L"报告.pdf"}));
    click(1);
    EXPECT_EQ(ShownNames(),
              (std::vector<std::wstring>{L"报告.pdf", L"xabcx.txt", L"<b>粗体</b>.png", L"照片", L"ab.txt"}));
    // The list arrives here sorted by date, newest first, with 报告.pdf ahead of 照片. Both count as
    // size zero, so 报告.pdf stays in front; an unstable sort could swap them.
    click(3);
    EXPECT_EQ(header->GetItemAt(1)->GetText(), L"<f 0>最后修改时间</f><x 10>");
    // Equal sizes keep the order they had.
    EXPECT_EQ(ShownNames(),
              (std::vector<std::wstring>{L"报告.pdf", L"照片", L"xabcx.txt", L"ab.txt", L"<b>粗体</b>.png"}));
    EXPECT_EQ(state.sortColumn, 3);
    EXPECT_EQ(state.sortOrder, kSortAscending);

    // Resets column and direction together. If the direction survived, the next click on the size
    // column would count as its second and sort descending.
    display->ClearSort();
    EXPECT_EQ(header->GetItemAt(3)->GetText(), L"<f 0>大小</f><x 10>");
    EXPECT_EQ(state.sortColumn, kSortNone);
    EXPECT_EQ(state.sortOrder, kSortNone);
    click(3);  // a fresh start: ascending again
    EXPECT_EQ(header->GetItemAt(3)->GetText(), L"<f 0>大小</f><x 10><i order_up.png>");
}

TEST_F(FolderDisplayTest, FilterHidesNamesWithoutTheWordInBothModes) {
    display->ResetSearchBox(*folder);
    EXPECT_EQ(controls.searchWord->GetText(), L"搜索文档");
    // The hint sits in the same edit as a typed word, and the text colour is what tells them
    // apart.
    EXPECT_EQ(controls.searchWord->GetTextColor(), kSearchHintColor);
    display->Search(*folder);  // the hint is no word: everything stays
    Show(true);
    EXPECT_EQ(Count(), 5);

    // Does what typing would do: without the colour change, "ABC" would still pass for the hint.
    controls.searchWord->SetTextColor(kSearchTextColor);
    controls.searchWord->SetText(L"ABC");
    // Search rebuilds the view that the mode names, so no ShowFolder is needed in between. The
    // word is lower-cased and may stand anywhere in a name: "abc" is found in "xabcx.txt" but not
    // in "ab.txt".
    for (bool listMode : {true, false}) {
        state.listMode = listMode;
        display->Search(*folder);
        EXPECT_EQ(state.searchWord, L"abc");
        EXPECT_EQ(ShownNames(), std::vector<std::wstring>{L"xabcx.txt"}) << listMode;
    }
    // Markup characters are ordinary letters to the filter, and case is ignored for them as well.
    controls.searchWord->SetText(L"<B>");
    display->Search(*folder);
    EXPECT_EQ(ShownNames(), std::vector<std::wstring>{L"<b>粗体</b>.png"});

    // Resetting also leaves search mode, so the next ShowFolder lists everything again.
    display->ResetSearchBox(*folder);
    EXPECT_FALSE(state.searchMode);
    Show(false);
    EXPECT_EQ(Count(), 5);
}

TEST_F(FolderDisplayTest, RefreshComesBackForTheTopLevelFoldersOnly) {
    // Both top items get id 1, the number that the first two cases below repeat.
    state.rootItem->id = 1;
    state.trashItem->id = 1;
    // A user's folder may carry a top-level name; only the space's own top items count.
    const struct {
        const wchar_t* name;
        std::uint8_t kind;
        std::int32_t id;
        bool enables;
    } cases[] = {
        {L"我的空间", kSpaceOwnFolder, 1, true}, {L"回收站", kSpaceOwnTrash, 1, true},
        {L"回收站", kSpaceOwnFolder, 9, false},  {L"我的空间", kSpaceOwnFolder, 10, false},
        {L"文档", kSpaceOwnFolder, 11, false},   {L"旧稿.txt", kSpaceOwnTrash, 12, false},
    };
    for (const auto& [name, kind, id, enables] : cases) {
        // A separate object and not the root or trash item itself, so the match has to come from
        // the values and not from the pointer.
        auto shown = Folder(name);
        shown->kind = kind;
        shown->id = id;
        // Switched off before each case, so an enabled button can only be the work of ShowFolder.
        controls.refresh->SetEnabled(false);
        display->ShowFolder(*shown);
        EXPECT_EQ(controls.refresh->IsEnabled(), enables) << id;
    }
}

TEST_F(FolderDisplayTest, SelectionsUpdateTheStatusLineAndToolbar) {
    for (bool listMode : {true, false}) {
        SCOPED_TRACE(listMode ? "list" : "tiles");
        Show(listMode);
        // With nothing selected the status line counts the whole folder: 5 objects, 1 folder and 4
        // files.
        display->OnSelectionChanged(folder.get());
        EXPECT_EQ(controls.status->GetText(), L"5个对象      1个文件夹   4个文件");
        EXPECT_FALSE(Toolbar(L"ButtonDownload")->IsEnabled());
        EXPECT_FALSE(Toolbar(L"ButtonCopy")->IsEnabled());
        EXPECT_TRUE(Toolbar(L"PublicDiskButtonGroup")->IsVisible());
        EXPECT_FALSE(Toolbar(L"PublicRecycleButtonGroup")->IsVisible());

        ClickElement(3);  // ab.txt
        EXPECT_EQ(controls.status->GetText(), L"ab.txt      最后修改时间：2023-12-24 18:45   大小：2 KB");
        // A lone file can be downloaded but not shared; for the lone folder below it is the other
        // way round.
        EXPECT_TRUE(Toolbar(L"ButtonDownload")->IsEnabled());
        EXPECT_FALSE(Toolbar(L"ButtonShare")->IsEnabled());
        EXPECT_TRUE(Toolbar(L"ButtonCopy")->IsEnabled());

        ClickElement(1);  // the folder alone
        EXPECT_EQ(controls.status->GetText(), L"照片      最后修改时间：2024-01-05 09:30");
        EXPECT_TRUE(Toolbar(L"ButtonShare")->IsEnabled());
        EXPECT_FALSE(Toolbar(L"ButtonDownload")->IsEnabled());

        // The folder is still selected, so the two added files make 3 objects: 1 folder and 2
        // files. Sharing needs the folder alone and goes off again.
        ClickElement(2, Qt::ControlModifier);
        ClickElement(4, Qt::ControlModifier);
        EXPECT_EQ(controls.status->GetText(), L"3个对象      1个文件夹   2个文件");
        EXPECT_FALSE(Toolbar(L"ButtonShare")->IsEnabled());
        EXPECT_TRUE(Toolbar(L"ButtonDelete")->IsEnabled());
        EXPECT_FALSE(Toolbar(L"ButtonPaste")->IsEnabled());
        // Paste depends on a pending copy or cut, not on the selection. The button only follows
        // when the selection is reported again.
        state.pendingOperation = kPendingCut;
        display->OnSelectionChanged(folder.get());
        EXPECT_TRUE(Toolbar(L"ButtonPaste")->IsEnabled());
        // Put back so that the second pass, with tiles, starts with paste disabled as well.
        state.pendingOperation = kPendingNone;
    }

    // The recycle bin swaps the groups; clearing and restoring need entries.
    auto trash = state.trashItem;
    // The item passed in decides which button group shows; the window still lists the sample
    // folder.
    display->OnSelectionChanged(trash.get());
    EXPECT_FALSE(Toolbar(L"PublicDiskButtonGroup")->IsVisible());
    EXPECT_TRUE(Toolbar(L"PublicRecycleButtonGroup")->IsVisible());
    EXPECT_FALSE(Toolbar(L"ButtonClear")->IsEnabled());
    trash->Append(File(L"old.txt", L"txt"));
    display->OnSelectionChanged(trash.get());
    EXPECT_TRUE(Toolbar(L"ButtonClear")->IsEnabled());
    EXPECT_TRUE(Toolbar(L"ButtonRestore")->IsEnabled());
}

// A menu file of the test's own: the real menus come with the skins.
class ContextMenuTest : public FolderDisplayTest {
protected:
    // The base opens its window first and only then does the resource path move to the temporary
    // folder. The stream is a temporary that closes at the end of its statement, so the menu file
    // is complete before any menu reads it. The element names must match those looked up in the
    // tests letter for letter.
    void SetUp() override {
        FolderDisplayTest::SetUp();
        std::ofstream((skins.path() + "/netDisk_rbutton_menu.xml").toStdString())
            << "<Window><Menu>"
               "<MenuElement name=\"netDisk_rbutton_upload\" text=\"上传\" height=\"24\" width=\"120\"/>"
               "<MenuElement name=\"netDisk_rbutton_download\" text=\"下载\" height=\"24\"/>"
               "<MenuElement name=\"netDisk_rbutton_newfoler\" text=\"新建文件夹\" height=\"24\"/>"
               "<MenuElement name=\"netDisk_rbutton_rename\" text=\"重命名\" height=\"24\"/>"
               "<MenuElement name=\"netDisk_rbutton_copy\" text=\"复制\" height=\"24\"/>"
               "</Menu></Window>";
        CPaintManagerUI::SetResourcePath(skins.path().toStdWString());
    }
    // Menus are closed and waited for before the base closes the window they were opened over.
    void TearDown() override {
        ContextMenuParam closeAll;
        closeAll.wParam = kMenuCloseAll;
        ContextMenuObserver::Instance().Broadcast(closeAll);
        uitest::RunUntil([] { return ContextMenuObserver::Instance().Receivers().empty(); });
        FolderDisplayTest::TearDown();
    }
    // The newest receiver is the menu just opened. Null means that none opened or that it is no
    // CMenuWnd, which the tests check before using it.
    CMenuWnd* OpenMenu() {
        display->ShowContextMenu(folder.get(), window->GetHWND());
        uitest::Pump();
        const auto& open = ContextMenuObserver::Instance().Receivers();
        return open.empty() ? nullptr : dynamic_cast<CMenuWnd*>(open.back());
    }

    // Removes its folder when the fixture is destroyed, which is after TearDown has closed the
    // menus.
    QTemporaryDir skins;
};

TEST_F(ContextMenuTest, OpensAtTheCursorInsideTheMainWindowWithItsItemsEnabled) {
    Show(true);
    // One selected file is what makes download and rename available in the first menu.
    ClickElement(3);
    QWidget* host = window->GetHWND();
    const QRect frame = host->frameGeometry();
    QCursor::setPos(frame.topLeft() + QPoint(40, 60));
    CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetWindowRect().left, frame.left() + 40);
    EXPECT_EQ(menu->GetWindowRect().top, frame.top() + 60);
    EXPECT_TRUE(menu->FindControl(L"netDisk_rbutton_download")->IsEnabled());
    EXPECT_TRUE(menu->FindControl(L"netDisk_rbutton_rename")->IsEnabled());
    // The first menu is already built, so this shows only in the second one, where new folder and
    // rename are off while upload stays on.
    state.editControl = controls.searchWord;  // any edit in progress
    menu->Close(IDCANCEL);
    // OpenMenu takes the last receiver, so the old menu has to be gone before the next one opens.
    uitest::RunUntil([] { return ContextMenuObserver::Instance().Receivers().empty(); });

    // Near the bottom-right corner it moves up and left by what would pass the window.
    QCursor::setPos(frame.bottomRight() - QPoint(10, 10));
    // Only 10 pixels are left to the right and below, far less than the 120 wide menu needs. It is
    // moved until its edges meet the window's; the + 1 turns QRect's last inside pixel into a RECT
    // edge.
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const RECT placed = menu->GetWindowRect();
    EXPECT_EQ(placed.right, frame.right() + 1);
    EXPECT_EQ(placed.bottom, frame.bottom() + 1);
    EXPECT_FALSE(menu->FindControl(L"netDisk_rbutton_newfoler")->IsEnabled());
    EXPECT_FALSE(menu->FindControl(L"netDisk_rbutton_rename")->IsEnabled());
    EXPECT_TRUE(menu->FindControl(L"netDisk_rbutton_upload")->IsEnabled());
}

}  // namespace
