/*
 * Fills a window with one generated folder, shown both as rows in a multi-column list and as tiles
 * in an icon view. InitWindow finds both lists in the skin, forces a layout and then builds a row
 * and a tile from each generated item. Selection notifications come back through Notify, which
 * refreshes the counts in the status line.
 */
#include "controls/gallery/FileViewsWindow.h"

#include "controls/MyDateTime.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "duilib/gallery/GalleryCells.h"

#include <QCoreApplication>

#include <array>
#include <cwchar>

namespace DuiLib {

namespace {

struct SampleFile {
    const wchar_t* stem;
    const wchar_t* extension;  // empty for a folder
    const wchar_t* type;
    int icon;  // cell of the file type sheet
};

constexpr std::array<SampleFile, 9> kSamples{{
    {L"项目资料", L"", L"文件夹", 0},
    {L"年度总结", L".docx", L"docx文件", 2},
    {L"产品原型", L".png", L"png文件", 1},
    {L"会议纪要", L".txt", L"txt文件", 5},
    {L"发布包", L".zip", L"zip文件", 4},
    {L"宣传片", L".mp4", L"mp4文件", 7},
    {L"背景音乐", L".mp3", L"mp3文件", 6},
    {L"安装程序", L".exe", L"exe文件", 3},
    {L"数据备份", L".bak", L"bak文件", 8},
}};

// The small sheet has 16-pixel cells, the large one 96-pixel cells of the same drawings.
CDuiString TypeIcon(int cell, int size) {
    // Sizes above 16 use the large sheet and are scaled from it. Cell 2 at size 48 reads source
    // 192,0,288,96 and draws it into 0,0,48,48.
    const bool large = size > 16;
    const int side = large ? 96 : 16;
    CDuiString image;
    image.Format(L"file='%ls' source='%d,0,%d,%d' dest='0,0,%d,%d'", large ? L"file_types_96.svg" : L"file_types.svg",
                 cell * side, cell * side + side, side, size, size);
    return image;
}

CDuiString SizeText(long long bytes) {
    CDuiString text;
    // The unit changes at exactly 1048576 bytes, which shows as "1.00 MB"; 512 bytes show as "0.50
    // KB".
    if (bytes < 1024 * 1024)
        text.Format(L"%.2f KB", bytes / 1024.0);
    else
        text.Format(L"%.2f MB", bytes / (1024.0 * 1024.0));
    return text;
}

CControlUI* MakeIcon(int cell, int size) {
    auto* icon = new CControlUI;
    icon->SetFixedWidth(size);
    icon->SetFixedHeight(size);
    icon->SetBkImage(TypeIcon(cell, size));
    // Leaves the pointer to the row or tile around the icon; the layouts in MakeRow and MakeTile
    // are switched off for the same reason.
    icon->SetMouseEnabled(false);
    return icon;
}

// The sample pointer refers to an entry of kSamples, which lives as long as the program, so items
// can be copied freely.
struct Item {
    CDuiString name;
    CDuiString modified;
    const SampleFile* sample;
    long long bytes;
};

// Everything follows from the index, which must not be negative, so the same index gives the same
// item each time. Index 1 takes the second sample, number 002 and 7919 * 1000 + 512 = 7919512
// bytes, shown as "7.55 MB". The samples repeat after nine items.
Item MakeItem(int index) {
    const SampleFile& sample = kSamples[index % kSamples.size()];
    Item item{{}, {}, &sample, 1000LL * (index * 7919 % 50000) + 512};
    item.name.Format(L"%ls %03d%ls", sample.stem, index + 1, sample.extension);
    // The remainders keep each part in range: days run from 1 to 28, which every month has, and
    // hours from 9 to 18. Index 1 gives 2024-02-02 10:01.
    const MyDateTime when(2024, 1 + index % 12, 1 + index % 28, 9 + index % 10, index % 60, 0);
    const std::string text = when.Format("%Y-%m-%d %H:%M");
    item.modified = QString::fromStdString(text).toStdWString();
    return item;
}

// Takes its cell widths from the header's columns, so the header must have been laid out before.
CControlUI* MakeRow(const Item& item, const TListInfoUI& columns) {
    auto* row = new CMultiListContainerElementUI;
    row->SetName(L"NetDiskListItem");
    row->SetFixedHeight(20);
    auto* line = new CHorizontalLayoutUI;
    line->SetMouseEnabled(false);
    auto* icon = MakeIcon(item.sample->icon, 16);
    icon->SetPadding({8, 2, 0, 2});
    line->Add(icon);
    // The icon uses 24 pixels of the first column, 8 of padding and 16 of drawing, so a column of
    // 300 leaves 276 for the name.
    const int widths[] = {columns.rcColumn[0].Width() - 24, columns.rcColumn[1].Width(), columns.rcColumn[2].Width(),
                          columns.rcColumn[3].Width()};
    // An empty extension marks a folder, which shows "-" instead of its generated size.
    const bool folder = item.sample->extension[0] == L'\0';
    CControlUI* cells[] = {MakeGalleryCell(item.name, 0xFF000000, DT_LEFT),
                           MakeGalleryCell(item.modified, 0xFF5F6673, DT_LEFT),
                           MakeGalleryCell(item.sample->type, 0xFF5F6673, DT_LEFT),
                           MakeGalleryCell(folder ? CDuiString(L"-") : SizeText(item.bytes), 0xFF5F6673, DT_RIGHT)};
    for (int i = 0; i < 4; ++i) {
        cells[i]->SetFixedWidth(widths[i]);
        line->Add(cells[i]);
    }
    row->Add(line);
    return row;
}

// Sets no size for the tile itself: the tile takes that from its list when it is given its owner.
CControlUI* MakeTile(const Item& item) {
    auto* tile = new CTileListContainerElementUI;
    tile->SetName(L"NetDiskListItem");
    tile->SetPadding({5, 5, 5, 5});
    tile->SetToolTip(item.name);
    auto* stack = new CVerticalLayoutUI;
    stack->SetMouseEnabled(false);
    auto* icon = MakeIcon(item.sample->icon, 48);
    // The 21 pixels on the left centre the 48-pixel icon in a tile 90 wide: (90 - 48) / 2.
    icon->SetPadding({21, 10, 0, 4});
    stack->Add(icon);
    auto* name = MakeGalleryCell(item.name, 0xFF1F2329, DT_CENTER);
    name->SetTextPadding({4, 0, 4, 0});
    name->SetFixedHeight(20);
    stack->Add(name);
    tile->Add(stack);
    return tile;
}

}  // namespace

// The cast is not checked, so the skin must give this name to a multi-column list. The result is
// null when the name is not found.
CMultiListUI* CFileViewsWnd::GetFileList() const {
    return static_cast<CMultiListUI*>(m_PaintManager.FindControl(L"TreeFileList"));
}

CTileListUI* CFileViewsWnd::GetTileView() const {
    return static_cast<CTileListUI*>(m_PaintManager.FindControl(L"TreeFileView"));
}

void CFileViewsWnd::InitWindow() {
    CMultiListUI* list = GetFileList();
    CTileListUI* tiles = GetTileView();
    if (!list || !tiles) return;
    // The columns' widths come from the header's first layout.
    m_PaintManager.UpdateLayout();
    for (int i = 0; i < kItemCount; ++i) {
        const Item item = MakeItem(i);
        // Row and tile are separate controls because a control can sit in only one parent; sharing
        // the item keeps their texts the same.
        list->Add(MakeRow(item, *list->GetListInfo()));
        tiles->Add(MakeTile(item));
    }
    UpdateStatus();
}

void CFileViewsWnd::UpdateStatus() {
    auto* status = static_cast<CLabelUI*>(m_PaintManager.FindControl(L"status"));
    CMultiListUI* list = GetFileList();
    CTileListUI* tiles = GetTileView();
    if (!status || !list || !tiles) return;
    CDuiString text;
    // The sizes are cast because %d expects an int, and a size_t passed through variable arguments
    // is not converted.
    text.Format(L"共 %d 项 · 列表已选 %d 项 · 图标已选 %d 项", kItemCount,
                static_cast<int>(list->GetSelectedItems().size()), static_cast<int>(tiles->GetSelectedItems().size()));
    status->SetText(text);
}

void CFileViewsWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED || msg.sType == DUI_MSGTYPE_ITEMSELECT) UpdateStatus();
    WindowImplBase::Notify(msg);
}

void CFileViewsWnd::OnFinalMessage(HWND hWnd) {
    // Copied first because the window object may delete itself in the base call, after which no
    // member can be read.
    const bool quit = m_bQuitOnClose;
    WindowImplBase::OnFinalMessage(hWnd);
    if (quit) QCoreApplication::quit();
}

}  // namespace DuiLib
