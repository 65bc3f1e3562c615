/*
 * Places the children of vertical, horizontal and tab containers. The two linear layouts share
 * LayoutLinear, which measures the children, divides the free space and positions them; each
 * SetPos then places the floating children and passes the needed content size to the scroll bar
 * code. The tab layout keeps one current page by showing it and hiding the others. Its m_iCurSel
 * must follow each insertion and removal, or it would point at the wrong page.
 */
#include "duilib/UILayout.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"

namespace DuiLib {

namespace {

// Reads a size/limit pair along the main or the cross axis.
struct Axis {
    bool vertical;
    int Main(SIZE s) const { return vertical ? s.cy : s.cx; }
    int Cross(SIZE s) const { return vertical ? s.cx : s.cy; }
    int MinMain(CControlUI* c) const { return vertical ? c->GetMinHeight() : c->GetMinWidth(); }
    int MaxMain(CControlUI* c) const { return vertical ? c->GetMaxHeight() : c->GetMaxWidth(); }
    int MinCross(CControlUI* c) const { return vertical ? c->GetMinWidth() : c->GetMinHeight(); }
    int MaxCross(CControlUI* c) const { return vertical ? c->GetMaxWidth() : c->GetMaxHeight(); }
    int PadBefore(const RECT& p) const { return vertical ? p.top : p.left; }
    int PadAfter(const RECT& p) const { return vertical ? p.bottom : p.right; }
    int CrossBefore(const RECT& p) const { return vertical ? p.left : p.top; }
    int CrossAfter(const RECT& p) const { return vertical ? p.right : p.bottom; }
};

}  // namespace

// Works in three passes: measure the children, settle the shares of the free space, then place
// each child. Hidden and floating children take no part and take up no padding.
SIZE LayoutLinear(const std::vector<CControlUI*>& items, const RECT& area, int childPadding, SIZE scroll,
                  bool vertical) {
    const Axis ax{vertical};
    const SIZE available{area.Width(), area.Height()};
    const int mainAvail = ax.Main(available);
    struct Slot {
        CControlUI* c;
        SIZE est;
        int main;  // -1 while it still shares the free space
    };
    std::vector<Slot> cells;
    int fixed = 0;
    for (auto* c : items) {
        if (!c->IsVisible() || c->IsFloat()) continue;
        SIZE est = c->EstimateSize(available);
        int m = ax.Main(est);
        RECT p = c->GetPadding();
        fixed += ax.PadBefore(p) + ax.PadAfter(p);
        if (m > 0) {
            // std::clamp requires its upper bound not to be below the lower one. Raising the
            // maximum to the minimum ensures this and lets the minimum win when the two conflict.
            m = std::clamp(m, ax.MinMain(c), std::max(ax.MinMain(c), ax.MaxMain(c)));
            fixed += m;
        } else {
            m = -1;
        }
        cells.push_back({c, est, m});
    }
    if (cells.empty()) return {};
    // Padding goes between neighbours only, so n children need n - 1 gaps.
    fixed += childPadding * static_cast<int>(cells.size() - 1);

    // Share the free space; a child held by its min or max takes that and leaves the rest to the others.
    for (bool settled = false; !settled;) {
        settled = true;
        int sharing = 0;
        for (auto& s : cells) sharing += s.main < 0;
        if (sharing == 0) break;
        int each = std::max(0, mainAvail - fixed) / sharing;
        for (auto& s : cells) {
            if (s.main >= 0) continue;
            int clamped = std::clamp(each, ax.MinMain(s.c), std::max(ax.MinMain(s.c), ax.MaxMain(s.c)));
            if (clamped != each) {
                s.main = clamped;
                fixed += clamped;
                settled = false;
            }
        }
    }
    int sharing = 0;
    for (auto& s : cells) sharing += s.main < 0;
    // When the fixed sizes already exceed the area, the free space is held at 0 instead of going
    // negative, and the content overflows the area.
    int free = std::max(0, mainAvail - fixed);
    int each = sharing ? free / sharing : 0;
    // Example: 100 shared by three gives 33 each with a remainder of 1, so the last sharer gets 34
    // and no gap is left at the end.
    int remainder = sharing ? free - each * sharing : 0;

    // Starting at the area's edge minus the scroll offset moves all the children together as the
    // content scrolls.
    int cursor = (vertical ? area.top - scroll.cy : area.left - scroll.cx);
    const int crossStart = vertical ? area.left - scroll.cx : area.top - scroll.cy;
    const int crossAvail = ax.Cross(available);
    int crossNeeded = 0;
    for (auto& s : cells) {
        int m = s.main;
        if (m < 0) {
            m = each;
            if (--sharing == 0) m += remainder;  // the last sharer absorbs rounding
        }
        RECT p = s.c->GetPadding();
        int cross = ax.Cross(s.est);
        int crossRoom = crossAvail - ax.CrossBefore(p) - ax.CrossAfter(p);
        // A positive cross size is used within the limits; otherwise the child fills the room
        // between its paddings, subject to the same limits.
        cross = cross > 0 ? std::clamp(cross, ax.MinCross(s.c), std::max(ax.MinCross(s.c), ax.MaxCross(s.c)))
                          : std::clamp(crossRoom, ax.MinCross(s.c), std::max(ax.MinCross(s.c), ax.MaxCross(s.c)));
        cursor += ax.PadBefore(p);
        int c0 = crossStart + ax.CrossBefore(p);
        RECT rc = vertical ? RECT{c0, cursor, c0 + cross, cursor + m} : RECT{cursor, c0, cursor + m, c0 + cross};
        s.c->SetPos(rc, false);
        cursor += m + ax.PadAfter(p) + childPadding;
        crossNeeded = std::max(crossNeeded, cross + ax.CrossBefore(p) + ax.CrossAfter(p));
    }
    // Takes off the padding added after the last child and the scrolled start position, so the
    // result doesn't depend on how far the content is scrolled.
    int mainNeeded = cursor - childPadding - (vertical ? area.top - scroll.cy : area.left - scroll.cx);
    return vertical ? SIZE{crossNeeded, mainNeeded} : SIZE{mainNeeded, crossNeeded};
}

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

LPVOID CVerticalLayoutUI::GetInterface(std::wstring_view name) {
    return name == L"VerticalLayout" ? this : CContainerUI::GetInterface(name);
}

// The container's own rectangle is set first because the client area used for the children is read
// afterwards. LayoutLinear skips floating children, so they are placed in a separate loop.
void CVerticalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    SIZE need = LayoutLinear(m_items, GetClientArea(), m_iChildPadding, GetScrollPos(), true);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i]->IsFloat()) SetFloatPos(i);
    ProcessScrollBar(rc, need.cx, need.cy);
}

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

LPVOID CHorizontalLayoutUI::GetInterface(std::wstring_view name) {
    return name == L"HorizontalLayout" ? this : CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    SIZE need = LayoutLinear(m_items, GetClientArea(), m_iChildPadding, GetScrollPos(), false);
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
        if (m_items[i]->IsFloat()) SetFloatPos(i);
    ProcessScrollBar(rc, need.cx, need.cy);
}

LPCTSTR CTabLayoutUI::GetClass() const { return L"TabLayoutUI"; }

LPVOID CTabLayoutUI::GetInterface(std::wstring_view name) {
    return name == L"TabLayout" ? this : CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

// The first visible page becomes the current one; any other new page is hidden. Inserting at or
// before the current page moves that page up one: with page 2 current, an insertion at 1 makes it
// 3.
bool CTabLayoutUI::AddAt(CControlUI* control, int index) {
    if (!CContainerUI::AddAt(control, index)) return false;
    if (m_iCurSel < 0 && control->IsVisible()) {
        m_iCurSel = index;
    } else {
        if (index <= m_iCurSel) ++m_iCurSel;
        control->SetVisible(false);
    }
    return true;
}

bool CTabLayoutUI::Remove(CControlUI* control, bool doNotDestroy) {
    // The index must be read before the removal, since the control can't be found afterwards.
    int index = GetItemIndex(control);
    if (!CContainerUI::Remove(control, doNotDestroy)) return false;
    if (index == m_iCurSel) {
        // Clearing the selection first keeps SelectItem from returning early when the following
        // page has moved into the same index. After the last of three pages is removed, index 2 is
        // limited to 1.
        m_iCurSel = -1;
        if (GetCount() > 0) SelectItem(std::min(index, GetCount() - 1));
    } else if (index < m_iCurSel) {
        --m_iCurSel;
    }
    return true;
}

void CTabLayoutUI::RemoveAll() {
    m_iCurSel = -1;
    CContainerUI::RemoveAll();
}

bool CTabLayoutUI::SelectItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    if (index == m_iCurSel) return true;
    int old = m_iCurSel;
    m_iCurSel = index;
    // Hiding the old page may end an edit there: its handlers may change the pages.
    CControlRef self(this);
    for (int i = 0; i < GetCount() && self; ++i) m_items[i]->SetVisible(i == m_iCurSel);
    if (!self) return false;
    NeedUpdate();
    if (m_pManager) {
        m_pManager->SetFocus(nullptr);
        // Dropping the focus can run handlers too, so the guard is tested again before the
        // notification, which carries the new index and then the old one.
        if (self) m_pManager->SendNotify(this, DUI_MSGTYPE_TABSELECT, m_iCurSel, old);
    }
    return true;
}

bool CTabLayoutUI::SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }

}  // namespace DuiLib
