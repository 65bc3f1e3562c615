/*
 * Stores child controls in one ordered list and gives them a manager, a position, paint and
 * events. A change to the list or the spacing just requests a layout; a later SetPos places the
 * children, measures the space they need and hands it to ProcessScrollBar, which may run SetPos
 * once more. Scrolling shifts children that are already placed by the change in scroll position,
 * without a new layout. Floating children stand apart: they are placed against the whole item,
 * stay still while the rest scroll, paint above them and are hit first.
 */
#include "duilib/UIContainer.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

#include <QPainter>

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // A virtual call made in a destructor stops at this class, so an override of RemoveAll in a
    // derived class does not run here.
    RemoveAll();
    delete m_pVerticalScrollBar;
    delete m_pHorizontalScrollBar;
}

LPCTSTR CContainerUI::GetClass() const { return L"ContainerUI"; }

LPVOID CContainerUI::GetInterface(std::wstring_view name) {
    // LPVOID drops the type, and with two base classes the interface pointer can differ from the
    // object pointer, so the caller must cast back to exactly the type it asked for.
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name == L"Container") return this;
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[index];
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == control) return static_cast<int>(i);
    return -1;
}

// The index is the final position, counted after the control has been taken out: moving A to 2 in
// A, B, C gives B, C, A. A control that is not a child, or an index outside the list, changes
// nothing.
bool CContainerUI::SetItemIndex(CControlUI* control, int index) {
    int from = GetItemIndex(control);
    if (from < 0 || index < 0 || index >= static_cast<int>(m_items.size())) return false;
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, GetCount()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
    // An index equal to the size is allowed and appends; a larger one is refused, and the caller
    // then still owns the control.
    if (!control || index < 0 || index > static_cast<int>(m_items.size())) return false;
    // Without a manager the child just learns its parent; SetManager passes the manager down once
    // the container gets one.
    if (m_pManager)
        m_pManager->InitControls(control, this);
    else
        control->SetManager(nullptr, this, false);
    // A child added to a hidden container must start out hidden too, since OnVisibleChanged runs
    // on later changes only.
    if (!IsVisible()) control->SetInternVisible(false);
    m_items.insert(m_items.begin() + index, control);
    NeedUpdate();
    return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    // For a control that is not a child the index is -1, which RemoveAt rejects with false.
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

// The control leaves the list first, then the manager drops its references, and only then may it
// be deleted, so neither is left holding a dead pointer. With doNotDestroy set, or auto-destroy
// off, the control lives on and the caller must look after it.
bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = CContainerUI::GetItemAt(index);
    if (!control) return false;
    m_items.erase(m_items.begin() + index);
    if (m_pManager) m_pManager->ReapObjects(control);
    if (m_bAutoDestroy && !doNotDestroy) delete control;
    NeedUpdate();
    return true;
}

void CContainerUI::RemoveAll() {
    // The list is emptied before any child is deleted, so code that runs during the deletions sees
    // an empty container instead of half-deleted children.
    auto items = std::move(m_items);
    m_items.clear();
    for (auto* item : items) {
        if (m_pManager) m_pManager->ReapObjects(item);
        if (m_bAutoDestroy) delete item;
    }
    NeedUpdate();
}

void CContainerUI::SetInset(RECT inset) {
    m_rcInset = inset;
    NeedUpdate();
}
void CContainerUI::SetChildPadding(int padding) {
    m_iChildPadding = padding;
    NeedUpdate();
}

// Each child passes the change on through its own OnVisibleChanged, so it reaches the whole
// subtree while the children's own visible flags stay as they were.
void CContainerUI::OnVisibleChanged() {
    for (auto* item : m_items) item->SetInternVisible(IsVisible());
}

// The children keep their own enabled flags, but a FindControl search with UIFIND_ENABLED does not
// descend into a disabled container.
void CContainerUI::SetEnabled(bool enable) { CControlUI::SetEnabled(enable); }

// The scroll bars are not in m_items, so they are switched here; the children are left alone.
void CContainerUI::SetMouseEnabled(bool enable) {
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetMouseEnabled(enable);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetMouseEnabled(enable);
    CControlUI::SetMouseEnabled(enable);
}

// The result depends on which bars are visible at this moment, so it must be read again after
// ProcessScrollBar has changed one. Nothing stops it from having a negative size when insets and
// bars exceed the item.
RECT CContainerUI::GetClientArea() const {
    RECT rc = m_rcItem;
    rc.left += m_rcInset.left;
    rc.top += m_rcInset.top;
    rc.right -= m_rcInset.right;
    rc.bottom -= m_rcInset.bottom;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) rc.right -= m_pVerticalScrollBar->GetThickness();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible())
        rc.bottom -= m_pHorizontalScrollBar->GetThickness();
    return rc;
}

void CContainerUI::SetPos(RECT rc, bool needInvalidate) {
    CControlUI::SetPos(rc, needInvalidate);
    if (m_items.empty()) {
        // With no children nothing is required, so both bars get a zero range and hide.
        ProcessScrollBar(rc, 0, 0);
        return;
    }
    RECT area = GetClientArea();
    // Positions are laid out already scrolled, so a new layout keeps the current scroll offset.
    SIZE scroll = GetScrollPos();
    int cx = 0, cy = 0;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
        CControlUI* item = m_items[i];
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            SetFloatPos(i);
            continue;
        }
        // A plain container stacks every child over its client area, honouring each child's padding.
        RECT p = item->GetPadding();
        RECT r{area.left + p.left - scroll.cx, area.top + p.top - scroll.cy, area.right - p.right - scroll.cx,
               area.bottom - p.bottom - scroll.cy};
        SIZE sz = item->EstimateSize({area.Width(), area.Height()});
        // A zero estimate means no fixed size, and the child fills the area less its padding. With
        // an area from 0 to 200 and padding 10 on both sides, such a child spans 10 to 190, while
        // an estimate of 50 gives 10 to 60.
        if (sz.cx > 0) r.right = r.left + std::clamp(sz.cx, item->GetMinWidth(), item->GetMaxWidth());
        if (sz.cy > 0) r.bottom = r.top + std::clamp(sz.cy, item->GetMinHeight(), item->GetMaxHeight());
        item->SetPos(r, false);
        // The children overlap, so the space needed is that of the largest one with its padding,
        // not the sum. Floating children were skipped above and never cause scrolling.
        cx = std::max(cx, r.Width() + p.left + p.right);
        cy = std::max(cy, r.Height() + p.top + p.bottom);
    }
    ProcessScrollBar(rc, cx, cy);
}

// The base call already repaints the old and new rectangles of the whole container, so children
// and bars move silently. Hidden children stay behind; SetVisible requests a layout when they
// appear.
void CContainerUI::Move(SIZE offset, bool needInvalidate) {
    CControlUI::Move(offset, needInvalidate);
    for (auto* item : m_items)
        if (item->IsVisible()) item->Move(offset, false);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->Move(offset, false);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->Move(offset, false);
}

// The fixed position counts from the item's own corner, ignoring inset, padding and scroll offset.
void CContainerUI::SetFloatPos(int index) {
    CControlUI* item = CContainerUI::GetItemAt(index);
    if (!item || !item->IsVisible() || !item->IsFloat()) return;
    SIZE xy = item->GetFixedXY();
    SIZE sz{item->GetFixedWidth(), item->GetFixedHeight()};
    TRelativePosUI rel = item->GetRelativePos();
    RECT rc{m_rcItem.left + xy.cx, m_rcItem.top + xy.cy, m_rcItem.left + xy.cx + sz.cx, m_rcItem.top + xy.cy + sz.cy};
    if (rel.bRelative) {
        SIZE now{m_rcItem.Width(), m_rcItem.Height()};
        // The first layout records the parent size as the reference, so the growth is zero and the
        // control lands exactly on its fixed rectangle.
        if (rel.szParent.cx == 0 && rel.szParent.cy == 0) {
            rel.szParent = now;
            item->SetRelativeParentSize(now);
        }
        // The control follows the parent's growth since it was first placed.
        RECT base = rc;
        // Move shifts both edges and zoom shifts only the far one. If the parent grew from 200 to
        // 300 wide with move 50 and zoom 50, dx is 100 and both amounts are 50, so a control from
        // 10 to 60 becomes 60 to 160.
        int dx = now.cx - rel.szParent.cx;
        int dy = now.cy - rel.szParent.cy;
        int moveX = dx * rel.nMoveXPercent / 100;
        int moveY = dy * rel.nMoveYPercent / 100;
        int zoomX = dx * rel.nZoomXPercent / 100;
        int zoomY = dy * rel.nZoomYPercent / 100;
        rc = RECT{base.left + moveX, base.top + moveY, base.right + moveX + zoomX, base.bottom + moveY + zoomY};
    }
    item->SetPos(rc, false);
}

void CContainerUI::ProcessScrollBar(RECT rc, int cxRequired, int cyRequired) {
    auto update = [&](CScrollBarUI* bar, int required, int available) {
        if (!bar) return false;
        // The range is the part that does not fit: 500 required in 300 available gives 200 to
        // scroll. When everything fits the range is 0, the bar hides and its position returns to
        // 0.
        int range = std::max(0, required - available);
        bool wasVisible = bar->IsVisible();
        bar->SetScrollRange(range);
        bar->SetVisible(range > 0);
        if (range == 0 && bar->GetScrollPos() != 0) bar->SetScrollPos(0);
        return wasVisible != bar->IsVisible();
    };
    // Both bars are judged against this one area, measured before either changes visibility.
    RECT area = GetClientArea();
    bool changed = update(m_pVerticalScrollBar, cyRequired, area.Height());
    changed |= update(m_pHorizontalScrollBar, cxRequired, area.Width());
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) {
        int t = m_pVerticalScrollBar->GetThickness();
        bool hbar = m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible();
        m_pVerticalScrollBar->SetPos({rc.right - t, rc.top, rc.right, rc.bottom - (hbar ? t : 0)}, false);
    }
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) {
        int t = m_pHorizontalScrollBar->GetThickness();
        m_pHorizontalScrollBar->SetPos({rc.left, rc.bottom - t, rc.right, rc.bottom}, false);
    }
    // A bar that appeared or vanished changes the client area: lay the children out once more.
    if (changed && !m_bScrollProcess) {
        // The nested SetPos comes back into this method. The flag stops it from starting a third
        // layout, without which a bar that flips on every pass would recurse forever.
        m_bScrollProcess = true;
        SetPos(m_rcItem, false);
        m_bScrollProcess = false;
    }
}

// A missing or hidden bar counts as position 0, so its axis is laid out unscrolled.
SIZE CContainerUI::GetScrollPos() const {
    SIZE sz;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollPos();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollPos();
    return sz;
}

SIZE CContainerUI::GetScrollRange() const {
    SIZE sz;
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) sz.cy = m_pVerticalScrollBar->GetScrollRange();
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) sz.cx = m_pHorizontalScrollBar->GetScrollRange();
    return sz;
}

// The position is read back after setting it, so the children move by what the bars really
// accepted. Going from 0 to 30 gives a delta of -30, which moves the content up. Hidden children
// are skipped, as they are placed by the next layout.
void CContainerUI::SetScrollPos(SIZE pos) {
    SIZE old = GetScrollPos();
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->SetScrollPos(pos.cy);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->SetScrollPos(pos.cx);
    SIZE now = GetScrollPos();
    SIZE delta{old.cx - now.cx, old.cy - now.cy};
    if (delta.cx == 0 && delta.cy == 0) return;
    for (auto* item : m_items) {
        if (!item->IsVisible() || item->IsFloat()) continue;
        item->Move(delta, false);
    }
    Invalidate();
}

namespace {
// A missing bar gives a step of 0, so the line methods then change nothing.
int LineOf(CScrollBarUI* bar) { return bar ? bar->GetLineSize() : 0; }
}  // namespace

void CContainerUI::LineUp() {
    SIZE p = GetScrollPos();
    p.cy -= LineOf(m_pVerticalScrollBar);
    SetScrollPos(p);
}
void CContainerUI::LineDown() {
    SIZE p = GetScrollPos();
    p.cy += LineOf(m_pVerticalScrollBar);
    SetScrollPos(p);
}
void CContainerUI::PageUp() {
    SIZE p = GetScrollPos();
    // The minimum of 1 keeps a page step moving when the client area has no height.
    p.cy -= std::max(1, GetClientArea().Height());
    SetScrollPos(p);
}
void CContainerUI::PageDown() {
    SIZE p = GetScrollPos();
    p.cy += std::max(1, GetClientArea().Height());
    SetScrollPos(p);
}
void CContainerUI::HomeUp() {
    SIZE p = GetScrollPos();
    p.cy = 0;
    SetScrollPos(p);
}
void CContainerUI::EndDown() {
    SIZE p = GetScrollPos();
    // The largest position equals the range, and a hidden bar reports 0 for both.
    p.cy = GetScrollRange().cy;
    SetScrollPos(p);
}
void CContainerUI::LineLeft() {
    SIZE p = GetScrollPos();
    p.cx -= LineOf(m_pHorizontalScrollBar);
    SetScrollPos(p);
}
void CContainerUI::LineRight() {
    SIZE p = GetScrollPos();
    p.cx += LineOf(m_pHorizontalScrollBar);
    SetScrollPos(p);
}
void CContainerUI::PageLeft() {
    SIZE p = GetScrollPos();
    p.cx -= std::max(1, GetClientArea().Width());
    SetScrollPos(p);
}
void CContainerUI::PageRight() {
    SIZE p = GetScrollPos();
    p.cx += std::max(1, GetClientArea().Width());
    SetScrollPos(p);
}
void CContainerUI::HomeLeft() {
    SIZE p = GetScrollPos();
    p.cx = 0;
    SetScrollPos(p);
}
void CContainerUI::EndRight() {
    SIZE p = GetScrollPos();
    p.cx = GetScrollRange().cx;
    SetScrollPos(p);
}

// A bar that already exists keeps its range and position when it is enabled again. New bars start
// hidden, and ProcessScrollBar shows them once the content needs it.
void CContainerUI::EnableScrollBar(bool enableVertical, bool enableHorizontal) {
    auto setBar = [this](CScrollBarUI*& bar, bool enable, bool horizontal) {
        if (enable && !bar) {
            bar = new CScrollBarUI;
            bar->SetHorizontal(horizontal);
            bar->SetOwner(this);
            bar->SetVisible(false);
            bar->SetManager(m_pManager, nullptr, false);
        } else if (!enable && bar) {
            // The manager must let go of the bar before it is deleted.
            if (m_pManager) m_pManager->ReapObjects(bar);
            delete bar;
            bar = nullptr;
        }
    };
    setBar(m_pVerticalScrollBar, enableVertical, false);
    setBar(m_pHorizontalScrollBar, enableHorizontal, true);
    NeedUpdate();
}

CScrollBarUI* CContainerUI::GetVerticalScrollBar() const { return m_pVerticalScrollBar; }
CScrollBarUI* CContainerUI::GetHorizontalScrollBar() const { return m_pHorizontalScrollBar; }

// Scrolls vertically by the least amount needed. With an area from 100 to 300, a child at 320 to
// 350 adds 50 to the position. The top edge is tested first, so a child that sticks out at both
// ends is aligned to its top.
void CContainerUI::EnsureVisible(CControlUI* child) {
    if (!child) return;
    RECT area = GetClientArea();
    const RECT& rc = child->GetPos();
    SIZE pos = GetScrollPos();
    if (rc.top < area.top)
        pos.cy -= area.top - rc.top;
    else if (rc.bottom > area.bottom)
        pos.cy += rc.bottom - area.bottom;
    SetScrollPos(pos);
}

// Returns the nearest list item that is visible and enabled, starting with the index itself, which
// is first clamped into the list. The result is -1 when there is none.
int CContainerUI::FindSelectable(int index, bool forward) const {
    int count = static_cast<int>(m_items.size());
    if (count == 0) return -1;
    index = std::clamp(index, 0, count - 1);
    auto selectable = [](CControlUI* c) { return c->GetInterface(L"ListItem") && c->IsVisible() && c->IsEnabled(); };
    if (forward) {
        for (int i = index; i < count; ++i)
            if (selectable(m_items[i])) return i;
        return -1;
    }
    for (int i = index; i >= 0; --i)
        if (selectable(m_items[i])) return i;
    // Going backward with nothing found turns into a forward search from the start: if items 0 to
    // 2 are disabled and 3 is usable, a backward search from 2 returns 3.
    return FindSelectable(0, true);
}

// Paints in layers: the container itself, the children clipped to the client area, floating
// children clipped to the item alone, then the bars. FindControl tests in the opposite order, so
// the two must be changed together.
void CContainerUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    RECT rcTemp;
    if (!IntersectRect(&rcTemp, rcPaint, m_rcItem)) return;
    hDC->save();
    hDC->setClipRect(QRect(rcTemp.left, rcTemp.top, rcTemp.Width(), rcTemp.Height()), Qt::IntersectClip);
    // The base paint is called inside the item clip, and each save needs its restore, or the clip
    // would leak into whatever is painted next.
    CControlUI::DoPaint(hDC, rcPaint);
    if (!m_items.empty()) {
        RECT area = GetClientArea();
        RECT clip;
        if (IntersectRect(&clip, rcTemp, area)) {
            hDC->save();
            hDC->setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()), Qt::IntersectClip);
            for (auto* item : m_items) {
                if (!item->IsVisible() || item->IsFloat()) continue;
                RECT r;
                if (!IntersectRect(&r, clip, item->GetPos())) continue;
                item->DoPaint(hDC, clip);
            }
            hDC->restore();
        }
        for (auto* item : m_items) {
            if (!item->IsVisible() || !item->IsFloat()) continue;
            RECT r;
            if (!IntersectRect(&r, rcTemp, item->GetPos())) continue;
            item->DoPaint(hDC, rcTemp);
        }
    }
    if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible()) m_pVerticalScrollBar->DoPaint(hDC, rcPaint);
    if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible()) m_pHorizontalScrollBar->DoPaint(hDC, rcPaint);
    hDC->restore();
}

void CContainerUI::DoEvent(TEventUI& event) {
    if (ForwardIfMouseDisabled(event)) return;
    if (event.Type == UIEVENT_SCROLLWHEEL) {
        if (m_pVerticalScrollBar && m_pVerticalScrollBar->IsVisible() && m_pVerticalScrollBar->IsEnabled()) {
            SIZE before = GetScrollPos();
            if (event.wParam == SB_LINEUP)
                LineUp();
            else
                LineDown();
            // At either end the wheel goes on to the enclosing container.
            SIZE after = GetScrollPos();
            if (before.cy != after.cy) return;
        }
        // The wheel scrolls sideways only when no vertical bar exists at all, not merely when it
        // is hidden. Here the event is consumed even if the position did not change.
        if (m_pHorizontalScrollBar && m_pHorizontalScrollBar->IsVisible() && !m_pVerticalScrollBar) {
            if (event.wParam == SB_LINEUP)
                LineLeft();
            else
                LineRight();
            return;
        }
    }
    CControlUI::DoEvent(event);
}

// Each scroll bar attribute passes the present state of the other bar along, so setting one does
// not remove the other. Names not handled here go to the base class.
void CContainerUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"inset")
        SetInset(ParseRect(value));
    else if (n == L"childpadding")
        SetChildPadding(ParseInt(value));
    else if (n == L"mousechild")
        SetMouseChildEnabled(ParseBool(value));
    else if (n == L"vscrollbar")
        EnableScrollBar(ParseBool(value), m_pHorizontalScrollBar != nullptr);
    else if (n == L"hscrollbar")
        EnableScrollBar(m_pVerticalScrollBar != nullptr, ParseBool(value));
    else if (n == L"autodestroy")
        SetAutoDestroy(ParseBool(value));
    else
        CControlUI::SetAttribute(name, value);
}

// The children receive the manager before the container does, so with init set their Init runs
// before that of their parent. The bars get no parent and no Init.
void CContainerUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    for (auto* item : m_items) item->SetManager(manager, this, init);
    if (m_pVerticalScrollBar) m_pVerticalScrollBar->SetManager(manager, nullptr, false);
    if (m_pHorizontalScrollBar) m_pHorizontalScrollBar->SetManager(manager, nullptr, false);
    CControlUI::SetManager(manager, parent, init);
}

// Searches this container and its subtree. With UIFIND_HITTEST, data must point to a POINT, and a
// point outside the item ends the search at once.
CControlUI* CContainerUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST)) {
        POINT pt = *static_cast<POINT*>(data);
        if (!m_rcItem.Contains(pt)) return nullptr;
        // With mouse children off, the container answers for its whole area, bars included, and
        // the children are not asked.
        if (!m_bMouseChildEnabled) {
            return IsMouseEnabled() ? proc(this, data) : nullptr;
        }
        for (CScrollBarUI* bar : {m_pVerticalScrollBar, m_pHorizontalScrollBar}) {
            // A bar is returned directly, without asking proc.
            if (bar && bar->IsVisible() && bar->GetPos().Contains(pt) && bar->IsMouseEnabled()) return bar;
        }
    }
    if (flags & UIFIND_ME_FIRST) {
        CControlUI* found = CControlUI::FindControl(proc, data, flags);
        if (found) return found;
    }
    if (flags & UIFIND_HITTEST) {
        // Topmost first: floating children, then the rest in reverse order.
        RECT area = GetClientArea();
        POINT pt = *static_cast<POINT*>(data);
        // Pass 0 looks at floating children over the whole item, and pass 1 at the others inside
        // the client area only, as scrolled content outside it is not painted.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
                CControlUI* item = m_items[i];
                if (item->IsFloat() != (pass == 0)) continue;
                if (pass == 1 && !area.Contains(pt)) break;
                if (!item->GetPos().Contains(pt)) continue;
                if (CControlUI* found = item->FindControl(proc, data, flags)) return found;
            }
        }
    } else {
        for (auto* item : m_items)
            if (CControlUI* found = item->FindControl(proc, data, flags)) return found;
    }
    // The container comes after its children unless UIFIND_ME_FIRST already tried it, so a hit
    // goes to the deepest match. The base test also checks the mouse flag, which means children of
    // a mouse-disabled container can still be hit.
    if (!(flags & UIFIND_ME_FIRST)) return CControlUI::FindControl(proc, data, flags);
    return nullptr;
}

}  // namespace DuiLib
