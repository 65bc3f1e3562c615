// Pictures of the drive pages for a look (build/<dir>/test/screens/skin_*.png): a folder tree,
// a path bar, rows and tiles made from the attribute strings the views use, so that the images
// and their cells are seen where the program shows them.
#include "drive_skin_host.h"

#include "controls/UIMultiList.h"
#include "controls/UITileList.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

using namespace DuiLib;
using namespace drive_skin_test;

namespace {

// Ends with a slash because Picture appends the bare file name to it.
const std::string kScreens = MARLET_BINARY_DIR "/test/screens/";

struct SampleItem {
    const wchar_t* name;
    const wchar_t* modified;
    const wchar_t* type;
    const wchar_t* size;
    // Also the index of the item's cell in the icon strips: file_icon1 and file_icon1_1 are 144
    // wide with cells of 16, file_icon2 is 864 wide with cells of 96, so each holds nine cells and
    // the range is 0 to 8.
    int category;  // 0 folder
    // Picks the second strip of small icons for a row, and puts a state icon on a tile.
    bool localCopy;
};

// Together the items use every category from 0 to 8, so each icon cell is seen. The order matters:
// index 2, the pdf, is what FillRows and ShowMode select, and the status line in the test repeats
// its name, time and size.
const SampleItem kFiles[] = {
    {L"文档", L"2026-12-01 09:30", L"文件夹", L"", 0, false},
    {L"旅行照片", L"2026-11-20 18:02", L"文件夹", L"", 0, false},
    {L"年度报告.pdf", L"2026-12-10 14:21", L"pdf文件", L"2.35 MB", 2, true},
    {L"holiday.jpg", L"2026-08-03 11:47", L"jpg文件", L"1.43 MB", 1, false},
    {L"setup.exe", L"2026-10-12 08:15", L"exe文件", L"38.20 MB", 3, false},
    {L"备份.zip", L"2026-09-28 22:40", L"zip文件", L"512.00 MB", 4, false},
    {L"readme.txt", L"2026-12-14 16:05", L"txt文件", L"3 KB", 5, true},
    {L"会议录音.mp3", L"2026-12-02 10:00", L"mp3文件", L"7.81 MB", 6, false},
    {L"演示视频.mp4", L"2026-11-30 19:12", L"mp4文件", L"125.66 MB", 7, false},
    {L"notes.xyz", L"2026-12-15 21:33", L"xyz文件", L"12 KB", 8, false},
};

// Builds an image attribute that cuts one square cell from a horizontal strip; the source is left,
// top, right, bottom. Cell 2 at size 16 gives source='32,0,48,16'.
std::wstring Cell(const wchar_t* file, int cell, int size) {
    return L"file='" + std::wstring(file) + L"' source='" + std::to_wstring(cell * size) + L",0," +
           std::to_wstring(cell * size + size) + L"," + std::to_wstring(size) + L"' ";
}

// For readme.txt, category 5 with a local copy, this is file_icon1_1.png with the source
// 80,0,96,16.
std::wstring SmallIcon(const SampleItem& item) {
    return Cell(item.localCopy ? L"file_icon1_1.png" : L"file_icon1.png", item.category, 16);
}

// Adds one node in the look the views give it: under `parent`, or at the top level of the tree
// when `parent` is null. The tree holds the node afterwards; the pointer is returned so that it
// can serve as the parent of further nodes.
CTreeNodeUI* AddNode(CTreeViewUI* tree, CTreeNodeUI* parent, const wchar_t* text, const wchar_t* icon,
                     bool hasChildren) {
    auto* node = new CTreeNodeUI(parent);
    node->SetFixedWidth(180);
    // Row content 16 high, so that the 16 px icon is not stretched and the expander is centred.
    node->SetAttribute(L"horizattr", L"inset=\"0,5,0,5\"");
    node->SetItemText(text);
    node->SetToolTip(text);
    // The icon string quotes its own parts with single quotes, so it can stand inside the double
    // quotes here. The same image is given for all three states, which keeps the icon unchanged
    // under the mouse and when selected.
    node->SetAttribute(L"checkboxattr", std::wstring(L"normalimage=\"") + icon + L"\" hotimage=\"" + icon +
                                            L"\" selectedimage=\"" + icon + L"\"");
    // Both variants use the same two 9 px cells of the strip, at 0 and at 18, with the normal and
    // selected images exchanged. The destination 4,4,13,13 is also 9 by 9, so the arrow is not
    // scaled.
    node->SetAttribute(L"folderattr",
                       hasChildren ? L"selectedimage=\"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'\" "
                                     L"normalimage=\"file='tree_expand.png' source='18,0,27,9' dest='4,4,13,13'\""
                                   : L"normalimage=\"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'\" "
                                     L"selectedimage=\"file='tree_expand.png' source='18,0,27,9' dest='4,4,13,13'\"");
    // Folded, as the views add a folder whose children are not known yet.
    if (!hasChildren) node->Expand(false);
    if (parent)
        parent->AddChildNode(node);
    else
        tree->Add(node);
    return node;
}

// Fills an empty tree with a root, its folders and, if wanted, a recycle bin beside the root. The
// nodes are appended, so a tree that was filled before has to be emptied first.
void FillTree(PagesHost* host, const std::wstring& prefix, const wchar_t* title,
              const std::vector<const wchar_t*>& folders, const wchar_t* folderIcon, bool withBin) {
    auto* tree = static_cast<CTreeViewUI*>(host->Find(prefix + L"dirtree"));
    CTreeNodeUI* root = AddNode(tree, nullptr, title, L"file='treeview_icon.png' source='0,0,16,16'", true);
    for (const wchar_t* folder : folders) AddNode(tree, root, folder, folderIcon, false);
    if (withBin) AddNode(tree, nullptr, L"回收站", L"file='treeview_icon.png' source='368,0,384,16'", false);
    // Index 0 is the root, so this selects the first folder. It relies on `folders` not being
    // empty.
    tree->SelectItem(1);
}

// Uses the face and size of the host's default font, so that the width agrees with the text the
// path buttons draw.
int Measure(const wchar_t* text) {
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    return QFontMetrics(font).horizontalAdvance(QString::fromWCharArray(text));
}

// The path bar as the view lays it out: x from 5, y 2, separator 10 wide, button as wide as its text.
void FillPath(PagesHost* host, const std::wstring& prefix, const std::vector<const wchar_t*>& levels) {
    // With a first text 52 wide, its separator stands at 5 and its button at 15 with a width of
    // 56; the next separator then stands at 71 and the next button at 81.
    int x = 5;
    for (size_t level = 0; level < levels.size(); ++level) {
        // The controls are numbered from 1 while `level` counts from 0. The path must not be
        // deeper than the pieces in the skin; the skin tests look for 25 of them.
        auto* label = host->Find(prefix + L"LabelFoot" + std::to_wstring(level + 1));
        auto* button = static_cast<CButtonUI*>(host->Find(prefix + L"ButtonFoot" + std::to_wstring(level + 1)));
        label->SetFixedXY({x, 2});
        label->SetFixedWidth(10);
        // The pieces are hidden in the skin, so each one that is used has to be shown, the button
        // below likewise.
        label->SetVisible(true);
        x += 10;
        button->SetText(levels[level]);
        // Four more than the text, but at most 100: a text 120 wide gets a button of 100.
        const int width = std::min(100, Measure(levels[level]) + 4);
        button->SetFixedXY({x, 2});
        button->SetFixedWidth(width);
        button->SetVisible(true);
        x += button->GetFixedWidth();
    }
}

// Builds the list rows by hand, one per sample item. The page must have been laid out before,
// because the column widths are read from the header's positions. Call it once per page: a second
// call would append the rows again and put another arrow in the header.
void FillRows(PagesHost* host, const std::wstring& prefix) {
    auto* list = static_cast<CMultiListUI*>(host->Find(prefix + L"TreeFileList"));
    CListHeaderUI* header = list->GetHeader();
    for (const SampleItem& item : kFiles) {
        auto* row = new CMultiListContainerElementUI();
        row->ApplyAttributeList(L"height=\"20\" menu=\"false\"");
        row->SetName(L"NetDiskListItem");
        auto* hl = new CHorizontalLayoutUI();
        hl->ApplyAttributeList(L"name=\"LIST_HL\" inset=\"2, 2, 0, 0\" ");
        auto* icon = new CButtonUI();
        icon->ApplyAttributeList(
            L"name=\"LIST_FILE_ICON\" float=\"false\" width=\"16\" minwidth=\"16\" maxwidth=\"16\" mouse=\"false\" ");
        icon->SetAttribute(L"foreimage", SmallIcon(item));
        // In the order of the header's columns, because the loop below pairs them by index. The
        // widths in these strings do not last: each label gets its column's width afterwards.
        const std::pair<const wchar_t*, const wchar_t*> labels[] = {
            {L"name=\"LIST_FILE_NAME\" width=\"184\"  minwidth=\"2\" textpadding=\"2,0,2,0\" align=\"left\" "
             L"textcolor=\"#FF000000\" endellipsis=\"true\" ",
             item.name},
            {L"name=\"LIST_FILE_MODIFYTIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" align=\"left\" "
             L"textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
             item.modified},
            {L"name=\"LIST_FILE_MIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" align=\"left\" "
             L"textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
             item.type},
            {L"name=\"LIST_FILE_SIZE\" textpadding=\"2,0,12,0\" align=\"right\" textcolor=\"#5A5A5A\" "
             L"endellipsis=\"true\" ",
             item.size}};
        hl->Add(icon);
        for (int column = 0; column < 4; ++column) {
            auto* label = new CLabelUI();
            label->ApplyAttributeList(labels[column].first);
            label->SetText(labels[column].second);
            const RECT& rc = header->GetItemAt(column)->GetPos();
            // The first column also holds the icon, 16 wide behind an inset of 2, so its label is
            // 20 narrower than the column: 200 in a column of 220.
            label->SetFixedWidth(rc.right - rc.left - (column == 0 ? 20 : 0));
            hl->Add(label);
        }
        row->Add(hl);
        list->Add(row);
    }
    list->SelectItem(2);
    // Keeps the markup already in the header and adds the arrow image behind it, as for a list
    // sorted upwards by name.
    header->GetItemAt(0)->SetText(std::wstring(header->GetItemAt(0)->GetText()) + L"<i order_up.png>");
}

// Builds one tile per sample item: the large picture, the name below it and the small state icon
// laid over them. Like FillRows it appends, so it is meant for an empty tile list.
void FillTiles(PagesHost* host, const std::wstring& prefix) {
    auto* tiles = static_cast<CTileListUI*>(host->Find(prefix + L"TreeFileView"));
    for (const SampleItem& item : kFiles) {
        auto* tile = new CTileListContainerElementUI();
        tile->SetName(L"NetDiskListItem");
        tile->SetPadding({5, 5, 5, 5});
        auto* vl = new CVerticalLayoutUI();
        vl->ApplyAttributeList(L"name=\"LIST_VL\" inset=\"5,5,5,5\" vscrollbar=\"false\" hscrollbar=\"false\" ");
        auto* picture = new CButtonUI();
        picture->ApplyAttributeList(L"name=\"LIST_FILE_ICON\" height=\"96\" mouse=\"false\" ");
        // Cells of the large strip are 96 wide, so the pdf with category 2 is cut from 192 to 288.
        picture->SetBkImage(Cell(L"file_icon2.png", item.category, 96));
        auto* state = new CButtonUI();
        // Floating with a fixed 16 by 16 position, so it takes no room in the vertical layout and
        // the name stays directly below the picture.
        state->ApplyAttributeList(
            L"name=\"LIST_FILE_STATE_ICON\" float=\"true\" pos=\"90,96,106,112\" mouse=\"false\" ");
        // Without a local copy the button stays in the tile but has no image, so nothing is seen
        // of it.
        if (item.localCopy) state->SetAttribute(L"foreimage", L"file='file_state_icon.png'");
        auto* name = new CLabelUI();
        name->ApplyAttributeList(
            L"name=\"LIST_FILE_NAME\" textpadding=\"2,0,2,0\" align=\"center\" textcolor=\"#FF000000\" "
            L"endellipsis=\"true\" ");
        name->SetText(item.name);
        vl->Add(picture);
        vl->Add(state);
        vl->Add(name);
        tile->Add(vl);
        tiles->Add(tile);
    }
}

// The host has no view that reacts to the option buttons, so the option and the tab page are set
// separately and have to agree: page 0 is the list, page 1 the tiles. For tiles, FillTiles must
// have run before, or there is no third tile to select.
void ShowMode(PagesHost* host, const std::wstring& prefix, bool tiles) {
    static_cast<COptionUI*>(host->Find(prefix + (tiles ? L"btnshowview" : L"btnshowlist")))->Selected(true);
    static_cast<CTabLayoutUI*>(host->Find(prefix + L"FileListswitch"))->SelectItem(tiles ? 1 : 0);
    // Only shown rows take a selection.
    if (tiles) static_cast<CTileListUI*>(host->Find(prefix + L"TreeFileView"))->SelectItem(2);
}

void ShowSpace(PagesHost* host, const std::wstring& prefix) {
    auto* bar = static_cast<CProgressUI*>(host->Find(prefix + L"HPprogdiskspace"));
    // 2.35 of 10 GB is 23.5 percent, cut to 23 on a bar that runs to 100.
    bar->SetValue(23);
    bar->SetText(L"2.35 GB/10.00 GB");
}

// Lays out and paints first, so that everything changed since the last picture is in this one. The
// name becomes the file name without its extension.
void Picture(PagesHost* host, const std::string& name) {
    host->GetPaintManager().UpdateLayout();
    uitest::Pump();
    EXPECT_TRUE(uitest::GrabToPng(host->GetHWND(), kScreens + name + ".png"));
}

TEST(DriveSkinsLook, PagesArePictured) {
    // All three pages share one window, as in the program; each is shown, filled and pictured in
    // turn.
    PagesHost* host = OpenHost({kOwnSpace, kSharedSpace, kPhotos});
    // The helpers below cast and use what Find returns without a check, so a page that was not
    // built has to stop the test here.
    ASSERT_EQ(host->built, (std::vector<bool>{true, true, true}));

    const std::wstring own = kOwnSpace.prefix;
    // Shown before it is filled: this lays the page out, and FillRows needs the header's
    // positions.
    host->ShowPage(0);
    FillTree(host, own, L"我的空间", {L"文档", L"旅行照片", L"工作资料"},
             L"file='treeview_icon.png' source='64,0,80,16'", true);
    FillPath(host, own, {L"我的空间", L"文档"});
    ShowSpace(host, own);
    FillRows(host, own);
    // Three buttons are disabled so that the pictures also show their greyed look.
    host->Find(own + L"ButtonPaste")->SetEnabled(false);
    host->Find(own + L"ButtonBack")->SetEnabled(false);
    host->Find(own + L"ButtonFront")->SetEnabled(false);
    auto* tip = static_cast<CLabelUI*>(host->Find(own + L"Message_Tip"));
    tip->SetText(L"任务已经添加至下载列表");
    tip->SetVisible(true);
    static_cast<CLabelUI*>(host->Find(own + L"statusbar_text"))
        ->SetText(L"年度报告.pdf      最后修改时间：2026-12-10 14:21   大小：2.35 MB");
    Picture(host, "skin_netdisk_list");
    // The tip belongs to the list picture only; left visible, it would be in the tiles picture as
    // well.
    tip->SetVisible(false);
    FillTiles(host, own);
    ShowMode(host, own, true);
    Picture(host, "skin_netdisk_tiles");

    const std::wstring shared = kSharedSpace.prefix;
    host->ShowPage(1);
    FillTree(host, shared, L"我的共享", {L"项目资料", L"家庭相册"}, L"file='treeview_icon.png' source='64,0,80,16'",
             true);
    FillPath(host, shared, {L"我的共享", L"项目资料"});
    ShowSpace(host, shared);
    FillRows(host, shared);
    // Swaps the toolbar to its recycle bin buttons: the two ordinary groups go and the two recycle
    // groups come.
    host->Find(shared + L"PublicDiskButtonGroup")->SetVisible(false);
    host->Find(shared + L"PrivateDiskButtonGroup")->SetVisible(false);
    host->Find(shared + L"PublicRecycleButtonGroup")->SetVisible(true);
    host->Find(shared + L"PrivateRecycleButtonGroup")->SetVisible(true);
    Picture(host, "skin_sharedisk_bin");

    const std::wstring photos = kPhotos.prefix;
    host->ShowPage(2);
    FillTree(host, photos, L"我的相册", {L"2026年", L"2025年"}, L"file='time_tag_tree.png' ", false);
    FillPath(host, photos, {L"我的相册", L"2026年"});
    ShowSpace(host, photos);
    FillTiles(host, photos);
    ShowMode(host, photos, true);
    Picture(host, "skin_photodisk_time");
    // FillTree only appends. Without this the years would stay in the tree, and index 1 would
    // still select the first of them.
    static_cast<CTreeViewUI*>(host->Find(photos + L"dirtree"))->RemoveAll();
    FillTree(host, photos, L"我的相册", {L"未分组", L"家人", L"风景"}, L"file='common_tag_tree.png' ", false);
    static_cast<COptionUI*>(host->Find(photos + L"tree_style_dir"))->Selected(true);
    host->Find(photos + L"Button_Tag_Mgr")->SetVisible(true);
    // Makes room for the row of tag buttons above the used-space bar; 56 is the height the photo
    // view sets when it shows them.
    host->Find(photos + L"DiskSpaceLayout")->SetFixedHeight(56);
    Picture(host, "skin_photodisk_tags");
    CloseHost(host);
}

}  // namespace
