// The drive pages' skins as the main window hosts them: built with the pages' builder callback,
// every control the views look up is there with the kind they expect, option groups stay within
// their page, the toolbar fits the narrowest main window; the context menus hold their items
// (pictured to build/<dir>/test/screens/skin_*_menu.png).
#include "drive_skin_host.h"

#include "controls/MenuObserver.h"
#include "controls/MenuWnd.h"
#include "controls/UIMultiList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace DuiLib;
using namespace drive_skin_test;

namespace {

// Name suffixes without the page's prefix, for the own and the shared space. Ordinary and recycle
// bin buttons are in one list; a test that needs only one set tells them apart by the group each
// button sits in.
std::vector<std::wstring> FolderToolbar() {
    return {L"ButtonNewFolder", L"ButtonUpdate",  L"ButtonDownload",  L"ButtonCopy",
            L"ButtonCut",       L"ButtonPaste",   L"ButtonDelete",    L"ButtonShare",
            L"ButtonClear",     L"ButtonRestore", L"ButtonRealDelete"};
}

std::vector<std::wstring> PhotoToolbar() {
    return {L"ButtonDownload",   L"ButtonSaveAt", L"ButtonAddFile",
            L"ButtonRemoveFile", L"ButtonNewTag", L"ButtonDeleteTag"};
}

// Suffix and the interface the view casts it to.
struct Expected {
    std::wstring suffix;
    // The name passed to GetInterface, which gives null for a control of another kind. A base kind
    // is enough: "Container" also accepts the layouts derived from it.
    const wchar_t* kind;
};

// What all three pages must have: 18 single controls and 25 pairs for the path bar, 68 in all.
std::vector<Expected> CommonControls() {
    std::vector<Expected> all = {{L"ButtonBack", L"Button"},
                                 {L"ButtonFront", L"Button"},
                                 {L"ButtonRefresh", L"Button"},
                                 {L"dirtree", L"TreeView"},
                                 {L"TreeFileList", L"MultiList"},
                                 {L"TreeFileView", L"TileList"},
                                 {L"FileListswitch", L"TabLayout"},
                                 {L"btnshowlist", L"Option"},
                                 {L"btnshowview", L"Option"},
                                 {L"HL_FOOT_PATH", L"HorizontalLayout"},
                                 {L"HPprogdiskspace", L"Progress"},
                                 {L"DiskSpaceLayout", L"Container"},
                                 {L"statusbar_text", L"Label"},
                                 {L"Message_Tip", L"Label"},
                                 {L"edtSearchWord", L"Edit"},
                                 {L"btnNDSearch", L"Button"},
                                 {L"PublicDiskButtonGroup", L"Container"},
                                 {L"PrivateDiskButtonGroup", L"Container"}};
    for (int level = 1; level <= 25; ++level) {
        all.push_back({L"ButtonFoot" + std::to_wstring(level), L"Button"});
        all.push_back({L"LabelFoot" + std::to_wstring(level), L"Label"});
    }
    return all;
}

// Adds to the common controls what only this kind of page has. A folder page comes to 81 entries
// with 11 toolbar buttons and two recycle groups, the photo page to 77 with 6 buttons, the tag
// area and two tree styles.
std::vector<Expected> ControlsOf(const PageSkin& page) {
    std::vector<Expected> all = CommonControls();
    // Turned into a string so that the characters are compared and not the two pointers.
    const bool photos = std::wstring(page.prefix) == kPhotos.prefix;
    for (const std::wstring& button : photos ? PhotoToolbar() : FolderToolbar()) all.push_back({button, L"Button"});
    if (photos) {
        all.push_back({L"Button_Tag_Mgr", L"Container"});
        all.push_back({L"tree_style_time", L"Option"});
        all.push_back({L"tree_style_dir", L"Option"});
    } else {
        all.push_back({L"PublicRecycleButtonGroup", L"Container"});
        all.push_back({L"PrivateRecycleButtonGroup", L"Container"});
    }
    return all;
}

// Runs its cases once for each page; the parameter is the page's skin.
class DriveSkin : public ::testing::TestWithParam<PageSkin> {};

TEST_P(DriveSkin, HoldsEveryControlTheViewLooksUp) {
    const PageSkin& page = GetParam();
    // Hosts this page alone, so a control that is found cannot come from one of the other pages.
    PagesHost* host = OpenHost({page});
    ASSERT_EQ(host->built, std::vector<bool>{true});
    for (const Expected& expected : ControlsOf(page)) {
        SCOPED_TRACE(QString::fromStdWString(expected.suffix).toStdString());
        CControlUI* control = host->Find(page.prefix + expected.suffix);
        // Stops at a missing control, because the next line calls into it. The path bar loop below
        // relies on this too and does not check for null again.
        ASSERT_NE(control, nullptr);
        EXPECT_NE(control->GetInterface(expected.kind), nullptr);
    }
    // The path bar is placed by the view: every piece floats in the bar and starts hidden.
    CControlUI* bar = host->Find(page.prefix + std::wstring(L"HL_FOOT_PATH"));
    for (int level = 1; level <= 25; ++level)
        for (const wchar_t* piece : {L"ButtonFoot", L"LabelFoot"}) {
            // The inner brackets join piece and number first: that makes a string, while two plain
            // pointers could not be added.
            CControlUI* control = host->Find(page.prefix + (piece + std::to_wstring(level)));
            EXPECT_TRUE(control->IsFloat());
            EXPECT_FALSE(control->IsVisible());
            EXPECT_EQ(control->GetParent(), bar);
        }
    EXPECT_FALSE(host->Find(page.prefix + std::wstring(L"Message_Tip"))->IsVisible());
    CloseHost(host);
}

// Checks that list and tiles allow a context menu, that the list takes several selected rows, and
// that the header texts are exactly those of the skin, tags included.
TEST_P(DriveSkin, FileListHasTheFourColumnsWithTheirMarkup) {
    const PageSkin& page = GetParam();
    PagesHost* host = OpenHost({page});
    auto* list = static_cast<CMultiListUI*>(host->Find(page.prefix + std::wstring(L"TreeFileList")));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsMultiSelect());
    EXPECT_TRUE(list->IsContextMenuUsed());
    EXPECT_TRUE(host->Find(page.prefix + std::wstring(L"TreeFileView"))->IsContextMenuUsed());
    CListHeaderUI* header = list->GetHeader();
    // The loop below reads four items by index, so any other count ends the test here.
    ASSERT_EQ(header->GetCount(), 4);
    // The f tag picks font 0 of the host and the x tag leaves a gap of 10 behind the text.
    const wchar_t* texts[] = {L"<f 0>文件名</f><x 10>", L"<f 0>最后修改时间</f><x 10>", L"<f 0>类型</f><x 10>",
                              L"<f 0>大小</f><x 10>"};
    for (int column = 0; column < 4; ++column) {
        auto* item = static_cast<CListHeaderItemUI*>(header->GetItemAt(column)->GetInterface(L"ListHeaderItem"));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(std::wstring(item->GetText()), texts[column]);
        // Without this flag the tags would be drawn as plain text.
        EXPECT_TRUE(item->IsShowHtml());
    }
    CloseHost(host);
}

// The page's id becomes the end of the case name, since GoogleTest takes only letters, digits and
// underscores there; a file name with its dot would be refused.
INSTANTIATE_TEST_SUITE_P(Pages, DriveSkin, ::testing::Values(kOwnSpace, kSharedSpace, kPhotos),
                         [](const auto& info) { return std::string(info.param.id); });

// The three pages live in one main window: choosing a mode or a tree style on one page leaves the
// others as they were.
TEST(DriveSkins, OptionGroupsStayWithinTheirPage) {
    // All three pages have to be in one paint manager, because that is where options with the same
    // group name switch each other off. With one page per host this could not be seen.
    PagesHost* host = OpenHost({kOwnSpace, kSharedSpace, kPhotos});
    ASSERT_EQ(host->built, (std::vector<bool>{true, true, true}));
    for (const PageSkin& page : {kOwnSpace, kSharedSpace, kPhotos})
        EXPECT_TRUE(static_cast<COptionUI*>(host->Find(page.prefix + std::wstring(L"btnshowlist")))->IsSelected());
    // Changes the middle page only, then checks that its own list option went off while those of
    // the other two pages stayed on.
    static_cast<COptionUI*>(host->Find(L"SHAREDISK_btnshowview"))->Selected(true);
    EXPECT_FALSE(static_cast<COptionUI*>(host->Find(L"SHAREDISK_btnshowlist"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(host->Find(L"NETDISK_btnshowlist"))->IsSelected());
    EXPECT_TRUE(static_cast<COptionUI*>(host->Find(L"PHOTODISK_btnshowlist"))->IsSelected());

    auto* byTime = static_cast<COptionUI*>(host->Find(L"PHOTODISK_tree_style_time"));
    auto* byTag = static_cast<COptionUI*>(host->Find(L"PHOTODISK_tree_style_dir"));
    EXPECT_TRUE(byTime->IsSelected());
    byTag->Selected(true);
    EXPECT_FALSE(byTime->IsSelected());
    // The tree style is a group of its own: choosing one must not disturb the mode chosen above on
    // the shared space page.
    EXPECT_TRUE(static_cast<COptionUI*>(host->Find(L"SHAREDISK_btnshowview"))->IsSelected());
    CloseHost(host);
}

// Every toolbar button, in either set of groups, stays on the page in the narrowest main window.
TEST(DriveSkins, ToolbarFitsTheNarrowestWindow) {
    for (const PageSkin& page : {kOwnSpace, kSharedSpace, kPhotos}) {
        SCOPED_TRACE(page.id);
        PagesHost* host = OpenHost({page}, kNarrowestPageWidth, 468);
        const bool photos = std::wstring(page.prefix) == kPhotos.prefix;
        // The sets of groups that are visible together: the photo page has one, the folder pages
        // have an ordinary set and a recycle bin set, each checked by itself.
        const std::vector<std::vector<std::wstring>> layouts =
            photos
                ? std::vector<std::vector<std::wstring>>{{L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup"}}
                : std::vector<std::vector<std::wstring>>{{L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup"},
                                                         {L"PublicRecycleButtonGroup", L"PrivateRecycleButtonGroup"}};
        for (const auto& shown : layouts) {
            // Goes through all four names, showing the groups of this set and hiding the others. A
            // group the page does not have gives null and is passed over.
            for (const wchar_t* group : {L"PublicDiskButtonGroup", L"PrivateDiskButtonGroup",
                                         L"PublicRecycleButtonGroup", L"PrivateRecycleButtonGroup"})
                if (CControlUI* control = host->Find(page.prefix + std::wstring(group)))
                    control->SetVisible(std::find(shown.begin(), shown.end(), group) != shown.end());
            // Visibility alone moves nothing; the positions read below are up to date only after a
            // new layout.
            host->GetPaintManager().UpdateLayout();
            // These are checked again for each set, since the visible groups can push their
            // neighbours along the bar.
            for (const std::wstring& suffix : {L"ButtonBack", L"btnshowview", L"btnNDSearch"}) {
                const RECT& rc = host->Find(page.prefix + suffix)->GetPos();
                EXPECT_LE(rc.right, kNarrowestPageWidth) << QString::fromStdWString(suffix).toStdString();
            }
            for (const std::wstring& group : shown)
                for (const std::wstring& suffix : photos ? PhotoToolbar() : FolderToolbar()) {
                    CControlUI* button = host->Find(page.prefix + suffix);
                    // Leaves out buttons of the hidden set. With the recycle groups shown,
                    // ButtonClear is measured when its direct parent is one of them, and
                    // ButtonCopy in an ordinary group is not.
                    if (button->GetParent()->GetName() != page.prefix + group) continue;
                    const RECT& rc = button->GetPos();
                    // A button squeezed to no width would still pass the check of the right edge,
                    // so its width is checked first.
                    EXPECT_GT(rc.right - rc.left, 0) << QString::fromStdWString(suffix).toStdString();
                    EXPECT_LE(rc.right, kNarrowestPageWidth) << QString::fromStdWString(suffix).toStdString();
                }
        }
        CloseHost(host);
    }
}

// The photo view sets the area under its tree 56 high with the tag buttons shown, 28 without:
// the used-space bar keeps its height in both.
TEST(DriveSkins, PhotoTagButtonsShareTheAreaWithTheUsedSpace) {
    PagesHost* host = OpenHost({kPhotos});
    CControlUI* area = host->Find(L"PHOTODISK_DiskSpaceLayout");
    CControlUI* tags = host->Find(L"PHOTODISK_Button_Tag_Mgr");
    CControlUI* bar = host->Find(L"PHOTODISK_HPprogdiskspace");
    // The tall case comes first, so the second also shows that the area shrinks back once the
    // buttons are hidden.
    struct Case {
        bool tagStyle;
        int height;
    } cases[] = {{true, 56}, {false, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        tags->SetVisible(c.tagStyle);
        area->SetFixedHeight(c.height);
        host->GetPaintManager().UpdateLayout();
        const RECT& space = area->GetPos();
        EXPECT_EQ(space.bottom - space.top, c.height);
        const RECT& rc = bar->GetPos();
        // The bar stays 16 high in both cases, which leaves 40 of 56 for the buttons and 12 of 28
        // as free space.
        EXPECT_EQ(rc.bottom - rc.top, 16);
        EXPECT_GE(rc.top, space.top);
        EXPECT_LE(rc.bottom, space.bottom);
        // Only in the tag style are the buttons shown and laid out. They must then lie between the
        // top of the area and the top of the bar, without overlapping it.
        if (c.tagStyle)
            for (const wchar_t* name : {L"PHOTODISK_ButtonNewTag", L"PHOTODISK_ButtonDeleteTag"}) {
                const RECT& button = host->Find(name)->GetPos();
                EXPECT_GE(button.top, space.top);
                EXPECT_LE(button.bottom, rc.top);
                EXPECT_LE(button.right, space.right);
            }
    }
    CloseHost(host);
}

// The tag chooser: its list and three buttons, and a tag row with the chooser's check box in both
// states inside the list (pictured to build/<dir>/test/screens/skin_text_list_dlg.png).
TEST(DriveSkins, TagChooserHoldsItsListAndButtons) {
    // OpenHost is not used here, so the application and the resource path are set up by hand
    // before the dialog reads its skin file.
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* dialog = new uitest::TestWindow(L"text_list_Dlg.xml");
    ASSERT_NE(dialog->Create(nullptr, L"tags", UI_WNDSTYLE_FRAME, 0), nullptr);
    dialog->ShowWindow();
    for (const wchar_t* name : {L"ButtonOK", L"ButtonClose", L"ButtonCancel"}) {
        CControlUI* button = dialog->Find(name);
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->GetInterface(L"Button"), nullptr);
    }
    auto* list = static_cast<CTreeViewUI*>(dialog->Find(L"select_list")->GetInterface(L"TreeView"));
    ASSERT_NE(list, nullptr);
    // The last text is long on purpose: the row check below has to hold for a tag wider than
    // usual.
    const wchar_t* tags[] = {L"家人", L"风景", L"2026 春节旅行（一个很长很长的标签名字）"};
    for (const wchar_t* tag : tags) {
        auto* node = new CTreeNodeUI();
        // CheckBox.png has two cells of 13, the empty box on the left and the ticked one on the
        // right. The destination 2,2,15,15 is 13 by 13 as well, so neither is scaled.
        node->SetAttribute(L"checkboxattr",
                           L"selectedimage=\"file='CheckBox.png'  source='13,0,26,13' dest='2,2,15,15'\" "
                           L"normalimage=\" file='CheckBox.png'  source='0,0,13,13'  dest='2,2,15,15'\" ");
        node->SetItemText(tag);
        list->Add(node);
    }
    // Ticks only the middle tag, so the picture shows both states of the box.
    static_cast<CTreeNodeUI*>(list->GetItemAt(1))->CheckBoxSelected(true);
    dialog->GetPaintManager().UpdateLayout();
    uitest::Pump();
    const RECT& area = list->GetPos();
    // No row may reach past the list on either side, whatever the length of its text.
    for (int i = 0; i < list->GetCount(); ++i) {
        const RECT& row = list->GetItemAt(i)->GetPos();
        EXPECT_GE(row.left, area.left);
        EXPECT_LE(row.right, area.right);
    }
    EXPECT_TRUE(uitest::GrabToPng(dialog->GetHWND(), MARLET_BINARY_DIR "/test/screens/skin_text_list_dlg.png"));
    uitest::CloseWindow(dialog);
}

// The images the views cut cells from have the sizes their source rectangles assume, and the
// pictures for screens of ratio 2 are twice as large.
TEST(DriveSkins, ImagesHaveTheirCellLayout) {
    // The widths are cells times cell size: file_icon1 has 9 of 16, file_icon2 9 of 96,
    // treeview_icon 24 of 16, tree_expand 3 of 9 and CheckBox 2 of 13. A strip of another width
    // would make the source rectangles in the attribute strings cut the wrong part.
    struct Case {
        const char* file;
        int width, height;
    } cases[] = {
        {"file_icon1", 144, 16},     {"file_icon1_1", 144, 16}, {"file_icon2", 864, 96},
        {"treeview_icon", 384, 16},  {"tree_expand", 27, 9},    {"CheckBox", 26, 13},
        {"file_state_icon", 16, 16}, {"time_tag_tree", 16, 16}, {"common_tag_tree", 16, 16},
        {"drive_toolbar", 384, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Read straight from the source tree. A file that is missing or cannot be read gives an
        // image of size 0 by 0, so the size check catches that as well.
        const QImage plain(QStringLiteral(MARLET_SOURCE_DIR "/skin/%1.png").arg(c.file));
        const QImage doubled(QStringLiteral(MARLET_SOURCE_DIR "/skin/%1@2x.png").arg(c.file));
        EXPECT_EQ(plain.size(), QSize(c.width, c.height));
        EXPECT_EQ(doubled.size(), QSize(2 * c.width, 2 * c.height));
    }
}

// The context menus hold their items in order, each with its text, at one height per item.
TEST(DriveSkins, MenuFilesHoldTheirItems) {
    // Each item is its control name and its text. The blank at the start of a text is part of what
    // is compared.
    struct Case {
        const wchar_t* file;
        std::vector<std::pair<std::wstring, std::wstring>> items;
    } cases[] = {
        {L"netDisk_rbutton_menu.xml",
         {{L"netDisk_rbutton_upload", L" 上传"},
          {L"netDisk_rbutton_download", L" 下载"},
          {L"netDisk_rbutton_newfoler", L" 新建文件夹"},
          {L"netDisk_rbutton_copy", L" 复制"},
          {L"netDisk_rbutton_cut", L" 剪切"},
          {L"netDisk_rbutton_paste", L" 粘贴"},
          {L"netDisk_rbutton_delete", L" 删除"},
          {L"netDisk_rbutton_share", L" 共享"},
          {L"netDisk_rbutton_rename", L" 重命名"}}},
        {L"netDisk_recycle_rbutton_menu.xml",
         {{L"netDisk_rbutton_recycle_clear", L" 清空回收站"},
          {L"netDisk_rbutton_recycle_reduct", L" 还原"},
          {L"netDisk_rbutton_recycle_delete", L" 彻底删除"}}},
        {L"photo_rbutton_menu.xml",
         {{L"photo_rbutton_download", L" 下载"},
          {L"photo_rbutton_saveAs", L" 另存为"},
          {L"photo_rbutton_addTagFile", L" 添加标签"},
          {L"photo_rbutton_deleteTagFile", L" 移除标签"}}},
    };
    // A menu is opened from a control, so a small window with one button stands in for the page.
    uitest::TestWindow* owner = uitest::OpenWindow(L"<Button name='menuBtn' width='80' height='28'/>", 300, 200);
    // Open menus are counted as receivers of the shared observer; zero means that none is left.
    auto openMenus = [] { return ContextMenuObserver::Instance().Receivers().size(); };
    for (const Case& c : cases) {
        const std::string file = QString::fromWCharArray(c.file).toStdString();
        SCOPED_TRACE(file);
        auto* menu = new CMenuWnd();
        ASSERT_TRUE(menu->Init(owner->Find(L"menuBtn"), c.file, {}, {40, 40}));
        uitest::Pump(3);
        // The root of the menu's window is the menu list itself, so the items are its direct
        // children.
        auto* list = static_cast<CMenuUI*>(menu->GetPaintManager().GetRoot()->GetInterface(kMenuInterface));
        ASSERT_NE(list, nullptr);
        std::vector<std::pair<std::wstring, std::wstring>> items;
        for (int i = 0; i < list->GetCount(); ++i)
            items.emplace_back(list->GetItemAt(i)->GetName(), list->GetItemAt(i)->GetText());
        // Compared as whole lists, so a missing, extra or misplaced item fails, as does a changed
        // text.
        EXPECT_EQ(items, c.items);
        // 30 for each item and 10 around them: 280 for nine items, 100 for three and 130 for four.
        EXPECT_EQ(menu->GetHWND()->height(), static_cast<int>(c.items.size()) * 30 + 10);
        // Comes after the checks so that it only affects the picture. The shortest menu has three
        // items, so index 1 exists in each.
        list->GetItemAt(1)->SetEnabled(false);  // how a disabled item looks
        uitest::Pump();
        // Cuts the four characters of ".xml", so photo_rbutton_menu.xml is pictured as
        // skin_photo_rbutton_menu.png.
        EXPECT_TRUE(uitest::GrabToPng(
            menu->GetHWND(), MARLET_BINARY_DIR "/test/screens/skin_" + file.substr(0, file.size() - 4) + ".png"));
        // Menus close by this broadcast and not by a direct call. The wait lets the receiver leave
        // the observer before the next menu opens, so that one menu is open at a time.
        ContextMenuObserver::Instance().Broadcast({kMenuCloseAll, nullptr});
        ASSERT_TRUE(uitest::RunUntil([&] { return openMenus() == 0; }));
    }
    uitest::CloseWindow(owner);
}

}  // namespace
