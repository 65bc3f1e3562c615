/*
 * Shows files as tiles in a scrolling grid. The list itself holds one body container, and the body
 * holds the tiles and lays them out, while adding and removing go through the list's selection
 * object. A layout first derives the column count from the width, then measures each row before
 * placing its tiles, and last reports the content height to the scroll bar. Events other than
 * timers go from the body back to the list.
 */
#include "controls/UITileList.h"

#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

#include <algorithm>

namespace DuiLib {

namespace {

bool IsPlaced(const CControlUI* item) { return item->IsVisible() && !item->IsFloat(); }

}  // namespace

// Skips hidden and floating items just as SetPos does, so both put the same tiles into a row. It
// needs m_nColumns to be set already.
int CTileListBodyUI::RowHeight(size_t first, int cellWidth) const {
    int height = 0;
    int column = 0;
    for (size_t i = first; i < m_items.size() && column < m_nColumns; ++i) {
        CControlUI* item = m_items[i];
        if (!IsPlaced(item)) continue;
        const RECT pad = item->GetPadding();
        const bool edge = column == 0 || column == m_nColumns - 1;
        // The width must match the cell SetPos will give. With cells of 120, tile padding of 5 on
        // each side and a child padding of 10, an edge tile of three columns gets 105 and the
        // middle one 100.
        const int width = cellWidth - pad.left - pad.right - (edge ? m_iChildPadding / 2 : m_iChildPadding);
        height = std::max<int>(height, item->EstimateSize({width, 0}).cy + pad.top + pad.bottom);
        ++column;
    }
    return height;
}

void CTileListBodyUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    const RECT area = GetClientArea();
    if (m_items.empty()) {
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    const SIZE tile = m_pOwner->GetListInfo()->szItem;
    // An area 350 wide with tiles of 100 gives 3 columns, and the cells below become 116 wide. A
    // tile width of 0 gives one column instead of a division by zero.
    m_nColumns = tile.cx > 0 ? std::max(1, area.Width() / tile.cx) : 1;
    const int cellWidth = area.Width() / m_nColumns;
    const SIZE scroll = GetScrollPos();
    // Tiles are placed in scrolled coordinates, so the first row may start above the area.
    int top = area.top - scroll.cy;
    int column = 0;
    int rowHeight = 0;
    int bottom = area.top;
    for (size_t i = 0; i < m_items.size(); ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        // A floating item takes no cell and does not advance the column.
        if (item->IsFloat()) {
            SetFloatPos(static_cast<int>(i));
            continue;
        }
        // Measured once, at the first tile of the row, and kept until the row is full.
        if (column == 0) rowHeight = RowHeight(i, cellWidth);
        const RECT pad = item->GetPadding();
        // Neighbours each give up half of the child padding, while the outer sides of the first
        // and last column give up none.
        RECT cell{
            area.left + column * cellWidth + pad.left + (column > 0 ? m_iChildPadding / 2 : 0), top + pad.top,
            area.left + (column + 1) * cellWidth - pad.right - (column < m_nColumns - 1 ? m_iChildPadding / 2 : 0),
            top + rowHeight - pad.bottom};
        SIZE size = item->EstimateSize({cell.Width(), cell.Height()});
        // An estimate of 0 means the tile has no size of its own, so it fills the cell.
        if (size.cx == 0) size.cx = cell.Width();
        if (size.cy == 0) size.cy = cell.Height();
        // std::clamp requires the upper bound not to be below the lower one, hence the inner
        // maximum: a minimum above the maximum wins.
        size.cx = std::clamp(size.cx, item->GetMinWidth(), std::max(item->GetMinWidth(), item->GetMaxWidth()));
        size.cy = std::clamp(size.cy, item->GetMinHeight(), std::max(item->GetMinHeight(), item->GetMaxHeight()));
        // Centres the tile: one 100 wide in a cell of 116 starts 8 pixels in.
        const int left = cell.left + (cell.Width() - size.cx) / 2;
        const int tileTop = cell.top + (cell.Height() - size.cy) / 2;
        item->SetPos({left, tileTop, left + size.cx, tileTop + size.cy}, false);
        bottom = tileTop + size.cy;
        if (++column == m_nColumns) {
            column = 0;
            top += rowHeight + m_iChildPadding;
        }
    }
    // Adding the scroll offset back gives the height of the content: a last tile ending 260 below
    // the top at offset 40 means 300.
    ProcessScrollBar(rc, 0, bottom - area.top + scroll.cy);
}

void CTileListBodyUI::DoEvent(TEventUI& event) {
    if (m_pOwner && event.Type != UIEVENT_TIMER)
        m_pOwner->DoEvent(event);
    else
        CContainerUI::DoEvent(event);
}

// The list is not built yet when the body receives its pointer, so the body's constructor may only
// store it. The body is added with the container's own AddAt because the AddAt of this class would
// pass it to the selection as a tile.
CTileListUI::CTileListUI() : CFileListUI(new CTileListBodyUI(this), L"TileListItem", false) {
    CContainerUI::AddAt(m_pList, 0);
    m_pList->EnableScrollBar(true, false);
}

LPCTSTR CTileListUI::GetClass() const { return L"TileListUI"; }

LPVOID CTileListUI::GetInterface(std::wstring_view name) {
    if (name == L"TileList") return this;
    // The cast picks the interface's own part of the object, whose address can differ from the
    // list's; a void pointer can't be adjusted later.
    if (name == L"ITileList") return static_cast<ITileListUI*>(this);
    if (name == L"ListSelection") return &m_selection;
    return CContainerUI::GetInterface(name);
}

UINT CTileListUI::GetControlFlags() const { return UIFLAG_TABSTOP; }

bool CTileListUI::AddAt(CControlUI* control, int index) { return m_selection.AddAt(control, index); }

bool CTileListUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = m_pList->GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CTileListUI::RemoveAt(int index, bool doNotDestroy) { return m_selection.RemoveAt(index, doNotDestroy); }
void CTileListUI::RemoveAll() { m_selection.RemoveAll(); }

void CTileListUI::EnableScrollBar(bool enableVertical, bool) { m_pList->EnableScrollBar(enableVertical, false); }

void CTileListUI::LineDown() {
    m_pList->LineDown();
    // Compared after scrolling, so the very step that reaches the end asks for the next page. A
    // list with a range of 0 counts as being at its end.
    if (HasMorePages(m_pNetDisk, m_pTreeNode) && GetScrollPos().cy == GetScrollRange().cy) LazyLoad(m_pTreeNode);
}

void CTileListUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"itemsize") {
        // Two numbers and one separator between them: "120,90".
        wchar_t* end = nullptr;
        const long width = std::wcstol(value.c_str(), &end, 10);
        // Parsing goes on after the separator only if there is one; "120" alone gives a height of
        // 0 and nothing is read past the string.
        const long height = *end ? std::wcstol(end + 1, nullptr, 10) : 0;
        m_ListInfo.szItem = {static_cast<int>(width), static_cast<int>(height)};
        NeedUpdate();
    } else if (n == L"itemhotimage")
        m_ListInfo.sHotImage = value;
    else if (n == L"itemselectedimage")
        m_ListInfo.sSelectedImage = value;
    else if (n == L"itemdisabledimage")
        m_ListInfo.sDisabledImage = value;
    else if (n == L"itemhotbkcolor")
        m_ListInfo.dwHotBkColor = ParseColor(value);
    else if (n == L"itemselectedbkcolor")
        m_ListInfo.dwSelectedBkColor = ParseColor(value);
    else if (n == L"itemdisabledbkcolor")
        m_ListInfo.dwDisabledBkColor = ParseColor(value);
    else if (n == L"itemaltbk")
        m_ListInfo.bAlternateBk = ParseBool(value);
    else if (!SetSelectionAttribute(name, value))
        CContainerUI::SetAttribute(name, value);
}

LPCTSTR CTileListContainerElementUI::GetClass() const { return L"TileListContainerElementUI"; }

LPVOID CTileListContainerElementUI::GetInterface(std::wstring_view name) {
    if (name == L"TileListItem") return static_cast<ITileListItemUI*>(this);
    if (name == L"TileListContainerElement") return this;
    return CSelectableRowUI::GetInterface(name);
}

// The base class goes first because GetOwner looks up the owner it stores. The tile copies the
// size now, so a later "itemsize" changes the columns but not this tile until its owner is set
// again.
void CTileListContainerElementUI::SetRowOwner(CControlUI* owner) {
    CSelectableRowUI::SetRowOwner(owner);
    if (ITileListUI* list = GetOwner()) {
        SetFixedWidth(list->GetListInfo()->szItem.cx);
        SetFixedHeight(list->GetListInfo()->szItem.cy);
    }
}

}  // namespace DuiLib
