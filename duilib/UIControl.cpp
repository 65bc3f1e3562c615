/*
 * Provides the state and default behaviour that controls share: geometry, visibility, focus,
 * attributes, events and painting. Setters that affect only the look repaint the control, while
 * those that affect its size or place ask the parent for a new layout, which ends in SetPos.
 * Events that a control does not handle climb to its parent through DoEvent. DoPaint fixes the
 * layer order and calls one virtual method for each layer, so a derived control can replace a
 * layer alone. The manager and parent pointers are not owned, and the manager may be null, so its
 * use is guarded.
 */
#include "duilib/UIControl.h"

#include "duilib/UIManager.h"
#include "duilib/UIParse.h"
#include "duilib/UIRender.h"

#include <QPainter>
#include <QPainterPath>

namespace DuiLib {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
    // The manager must forget the control before its memory goes away.
    if (m_pManager) m_pManager->ReapObjects(this);
}

CDuiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(const CDuiString& name) { m_sName = name; }
LPCTSTR CControlUI::GetClass() const { return L"ControlUI"; }

LPVOID CControlUI::GetInterface(std::wstring_view name) { return name == L"Control" ? this : nullptr; }

UINT CControlUI::GetControlFlags() const { return 0; }

bool CControlUI::Activate() { return IsVisible() && IsEnabled(); }

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }

// Init runs only for a control that has a parent and when the caller asks for it, after both
// pointers are set so that Init can use them.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pParent) Init();
}

CControlUI* CControlUI::GetParent() const { return m_pParent; }

CDuiString CControlUI::GetText() const { return m_sText; }

void CControlUI::SetText(const CDuiString& text) {
    // Setting the same text again costs no repaint.
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}

CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(const CDuiString& text) { m_sToolTip = text; }

void CControlUI::SetBkColor(DWORD color) {
    m_dwBackColor = color;
    Invalidate();
}
void CControlUI::SetBkColor2(DWORD color) {
    m_dwBackColor2 = color;
    Invalidate();
}
void CControlUI::SetBkImage(const CDuiString& image) {
    m_sBkImage = image;
    Invalidate();
}
void CControlUI::SetForeImage(const CDuiString& image) {
    m_sForeImage = image;
    Invalidate();
}
void CControlUI::SetBorderColor(DWORD color) {
    m_dwBorderColor = color;
    Invalidate();
}
void CControlUI::SetFocusBorderColor(DWORD color) {
    m_dwFocusBorderColor = color;
    Invalidate();
}
void CControlUI::SetBorderSize(int size) {
    m_nBorderSize = std::max(0, size);
    Invalidate();
}
void CControlUI::SetBorderRound(SIZE round) {
    m_cxyBorderRound = round;
    Invalidate();
}

// A null rcDest means the whole item. The clip rectangle is m_rcPaint, which DoPaint sets, so this
// is meant to be called while painting.
bool CControlUI::DrawImage(HDC hDC, const CDuiString& image, const RECT* rcDest) {
    return CRenderEngine::DrawImageString(hDC, m_pManager, rcDest ? *rcDest : m_rcItem, m_rcPaint, image);
}

const RECT& CControlUI::GetPos() const { return m_rcItem; }

// A reversed rectangle collapses to zero size at its left or top edge: left 50 and right 40 become
// 50 and 50.
void CControlUI::SetPos(RECT rc, bool needInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    // The old place must be invalidated before m_rcItem changes, and the new one after it. If the
    // rectangle is unchanged, one call is enough.
    if (needInvalidate && !(rc == m_rcItem)) Invalidate();
    m_rcItem = rc;
    // Being placed counts as the answer to NeedUpdate, so the request is cleared here.
    m_bUpdateNeeded = false;
    if (needInvalidate) Invalidate();
}

void CControlUI::Move(SIZE offset, bool needInvalidate) {
    // Moving keeps the size, so there is nothing to lay out again.
    if (needInvalidate) Invalidate();
    m_rcItem.left += offset.cx;
    m_rcItem.right += offset.cx;
    m_rcItem.top += offset.cy;
    m_rcItem.bottom += offset.cy;
    if (needInvalidate) Invalidate();
}

void CControlUI::SetPadding(RECT padding) {
    m_rcPadding = padding;
    NeedParentUpdate();
}
void CControlUI::SetFixedXY(SIZE xy) {
    m_cXY = xy;
    NeedParentUpdate();
}
void CControlUI::SetFixedWidth(int cx) {
    // Negative sizes are ignored here and in the setters below, and the previous value stays.
    if (cx >= 0) {
        m_cxyFixed.cx = cx;
        NeedParentUpdate();
    }
}
void CControlUI::SetFixedHeight(int cy) {
    if (cy >= 0) {
        m_cxyFixed.cy = cy;
        NeedParentUpdate();
    }
}
void CControlUI::SetMinWidth(int cx) {
    if (cx >= 0) {
        m_cxyMin.cx = cx;
        NeedParentUpdate();
    }
}
void CControlUI::SetMaxWidth(int cx) {
    if (cx >= 0) {
        m_cxyMax.cx = cx;
        NeedParentUpdate();
    }
}
void CControlUI::SetMinHeight(int cy) {
    if (cy >= 0) {
        m_cxyMin.cy = cy;
        NeedParentUpdate();
    }
}
void CControlUI::SetMaxHeight(int cy) {
    if (cy >= 0) {
        m_cxyMax.cy = cy;
        NeedParentUpdate();
    }
}

// Four zeros switch relative placement off. The recorded parent size is kept, and no layout is
// requested, so the new percentages show at the next one.
void CControlUI::SetRelativePos(SIZE move, SIZE zoom) {
    m_tRelativePos.bRelative = !(move.cx == 0 && move.cy == 0 && zoom.cx == 0 && zoom.cy == 0);
    m_tRelativePos.nMoveXPercent = move.cx;
    m_tRelativePos.nMoveYPercent = move.cy;
    m_tRelativePos.nZoomXPercent = zoom.cx;
    m_tRelativePos.nZoomYPercent = zoom.cy;
}

void CControlUI::SetFloat(bool isFloat) {
    if (m_bFloat == isFloat) return;
    m_bFloat = isFloat;
    NeedParentUpdate();
}

// The available size is ignored here. A zero in the result means that side has no fixed size, and
// the container's layout then stretches the control.
SIZE CControlUI::EstimateSize(SIZE) { return m_cxyFixed; }

// The control's own flag and the one inherited from its ancestors are kept apart, so showing a
// parent again does not reveal a child that was hidden by itself.
bool CControlUI::IsVisible() const { return m_bVisible && m_bInternVisible; }

void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    // Taken before the flag changes, to tell whether the effective state differs. A control inside
    // a hidden parent can change its own flag without causing a layout.
    bool wasVisible = IsVisible();
    m_bVisible = visible;
    if (m_bFocused && !visible) m_bFocused = false;
    // Containers use this hook to pass the new state to their children, which must happen before
    // the focus check below.
    OnVisibleChanged();
    if (IsVisible() != wasVisible) NeedParentUpdate();
    DropFocusIfHidden();  // last: the "killfocus" handler may remove this control
}

void CControlUI::SetInternVisible(bool visible) {
    // Only the control whose own visibility changed gives up the focus (SetVisible), never one
    // in the middle of a walk over a subtree that a "killfocus" handler could change.
    m_bInternVisible = visible;
    OnVisibleChanged();
}

void CControlUI::DropFocusIfHidden() {
    if (!m_pManager || IsVisible()) return;
    // Walks from the focused control up through its parents, so the focus is also dropped when it
    // lies on a descendant of the control being hidden.
    for (CControlUI* c = m_pManager->GetFocus(); c; c = c->GetParent())
        if (c == this) {
            m_pManager->SetFocus(nullptr);
            return;
        }
}

void CControlUI::SetEnabled(bool enable) {
    if (m_bEnabled == enable) return;
    m_bEnabled = enable;
    Invalidate();
}

void CControlUI::SetMouseEnabled(bool enable) { m_bMouseEnabled = enable; }
void CControlUI::SetKeyboardEnabled(bool enable) { m_bKeyboardEnabled = enable; }

void CControlUI::SetFocus() {
    if (m_pManager) m_pManager->SetFocus(this);
}

// Applies one named attribute by parsing its text and calling the matching setter. A name that
// matches nothing is ignored without an error.
void CControlUI::SetAttribute(const CDuiString& name, const CDuiString& value) {
    const std::wstring& n = name;
    if (n == L"pos") {
        // One rectangle fills several fields: 10, 20, 110, 50 gives the fixed position 10, 20, the
        // width 100 and the height 30. The immediate SetPos makes the place valid before any
        // layout runs.
        RECT rc = ParseRect(value);
        SetFixedXY({rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
        SetPos(rc, false);
    } else if (n == L"relativepos") {
        // The first pair of numbers is the move percentage and the second pair the zoom
        // percentage, each as x then y.
        auto v = ParseInts(value, 4);
        SetRelativePos({v[0], v[1]}, {v[2], v[3]});
    } else if (n == L"padding")
        SetPadding(ParseRect(value));
    else if (n == L"bkcolor" || n == L"bkcolor1")
        SetBkColor(ParseColor(value));
    else if (n == L"bkcolor2")
        SetBkColor2(ParseColor(value));
    else if (n == L"bordercolor")
        SetBorderColor(ParseColor(value));
    else if (n == L"focusbordercolor")
        SetFocusBorderColor(ParseColor(value));
    else if (n == L"bordersize")
        SetBorderSize(ParseInt(value));
    else if (n == L"borderround")
        SetBorderRound(ParseSize(value));
    else if (n == L"bkimage")
        SetBkImage(value);
    else if (n == L"foreimage")
        SetForeImage(value);
    else if (n == L"width")
        SetFixedWidth(ParseInt(value));
    else if (n == L"height")
        SetFixedHeight(ParseInt(value));
    else if (n == L"minwidth")
        SetMinWidth(ParseInt(value));
    else if (n == L"minheight")
        SetMinHeight(ParseInt(value));
    else if (n == L"maxwidth")
        SetMaxWidth(ParseInt(value));
    else if (n == L"maxheight")
        SetMaxHeight(ParseInt(value));
    else if (n == L"name")
        SetName(value);
    else if (n == L"text")
        SetText(value);
    else if (n == L"tooltip")
        SetToolTip(value);
    else if (n == L"userdata")
        SetUserData(value);
    else if (n == L"enabled")
        SetEnabled(ParseBool(value));
    else if (n == L"mouse")
        SetMouseEnabled(ParseBool(value));
    else if (n == L"keyboard")
        SetKeyboardEnabled(ParseBool(value));
    else if (n == L"visible")
        SetVisible(ParseBool(value));
    else if (n == L"float")
        SetFloat(ParseBool(value));
    else if (n == L"menu")
        SetContextMenuUsed(ParseBool(value));
}

CControlUI* CControlUI::ApplyAttributeList(const CDuiString& list) {
    // Attributes go through the virtual SetAttribute in turn, so derived controls see their own
    // names too, and a later entry overrides an earlier one for the same setting.
    ForEachAttribute(list, [this](const std::wstring& name, const std::wstring& value) { SetAttribute(name, value); });
    return this;
}

// The flags filter first, and then proc decides whether this control is the match. For a hit test,
// data must point to a POINT, and a mouse-disabled control is never returned.
CControlUI* CControlUI::FindControl(FINDCONTROLPROC proc, LPVOID data, UINT flags) {
    if ((flags & UIFIND_VISIBLE) && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) && (!m_bMouseEnabled || !m_rcItem.Contains(*static_cast<POINT*>(data))))
        return nullptr;
    return proc(this, data);
}

void CControlUI::Invalidate() {
    // A hidden control requests no repaint, so hiding one relies on the layout request in
    // SetVisible to clear its old picture.
    if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
    // The flag is set even without a manager, so the request is not lost while the control is
    // detached.
    m_bUpdateNeeded = true;
    if (m_pManager) {
        m_pManager->NeedUpdate();
        m_pManager->Invalidate();
    }
}

void CControlUI::NeedParentUpdate() {
    // The parent decides the place of its children, so it has to lay out again; a control without
    // a parent marks itself.
    if (m_pParent)
        m_pParent->NeedUpdate();
    else
        NeedUpdate();
}

void CControlUI::Init() { DoInit(); }

void CControlUI::Event(TEventUI& event) { DoEvent(event); }

// Focus and timer events end here, and a context menu event ends here only if the control uses
// one. Everything else climbs to the parent, and is dropped at the top of the tree.
void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed() && m_pManager) {
                m_pManager->SendNotify(this, DUI_MSGTYPE_MENU, event.wParam, event.lParam);
                return;
            }
            break;
        default:
            break;
    }
    if (m_pParent) m_pParent->DoEvent(event);
}

// Returns true when the event has been dealt with and the caller must stop. The parent then
// receives it in place of this control, or nobody does if there is no parent. Timer and key-down
// events are exempt, as the mouse flag must not block them.
bool CControlUI::ForwardIfMouseDisabled(TEventUI& event) {
    if (IsMouseEnabled() || event.Type <= UIEVENT__FIRST || event.Type >= UIEVENT__LAST ||
        event.Type == UIEVENT_TIMER || event.Type == UIEVENT_KEYDOWN)
        return false;
    if (m_pParent) m_pParent->DoEvent(event);
    return true;
}

// Keeps the hot bit in a state variable owned by the caller and returns true for the events it
// consumes.
bool CControlUI::HandleHoverEvent(const TEventUI& event, UINT& state, int cursorShape) {
    switch (event.Type) {
        case UIEVENT_MOUSEENTER:
            if (IsEnabled()) {
                state |= UISTATE_HOT;
                Invalidate();
            }
            return true;
        case UIEVENT_MOUSELEAVE:
            // Cleared even when disabled, because a control that was disabled under the pointer
            // would otherwise stay hot.
            state &= ~UISTATE_HOT;
            Invalidate();
            return true;
        case UIEVENT_SETCURSOR:
            // A negative shape leaves the cursor as it is, yet the event still counts as handled.
            if (cursorShape >= 0 && IsEnabled() && m_pManager) m_pManager->SetCursorShape(cursorShape);
            return true;
        default:
            return false;
    }
}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
    // The overlap is kept in m_rcPaint for DrawImage, so it must be set before any layer is
    // painted.
    if (!IntersectRect(&m_rcPaint, rcPaint, m_rcItem)) return;
    bool rounded = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
    if (rounded) {
        hDC->save();
        QPainterPath path;
        path.addRoundedRect(QRectF(m_rcItem.left, m_rcItem.top, m_rcItem.Width(), m_rcItem.Height()),
                            m_cxyBorderRound.cx, m_cxyBorderRound.cy);
        // The rounded clip trims the background, images and text to the corners, combined with any
        // clip the parent has set.
        hDC->setClipPath(path, Qt::IntersectClip);
    }
    PaintBkColor(hDC);
    PaintBkImage(hDC);
    PaintStatusImage(hDC);
    PaintText(hDC);
    // The clip is lifted before the border is drawn, so the outline is not cut off along the
    // rounded edge.
    if (rounded) hDC->restore();
    PaintBorder(hDC);
}

void CControlUI::PaintBkColor(HDC hDC) {
    // Color 0 means no background, and a second color alone paints nothing. With both set, the
    // fill is a gradient.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0)
        CRenderEngine::DrawGradient(hDC, m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    else
        CRenderEngine::DrawColor(hDC, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hDC) {
    if (!m_sBkImage.empty()) DrawImage(hDC, m_sBkImage);
}

void CControlUI::PaintStatusImage(HDC hDC) {
    if (!m_sForeImage.empty()) DrawImage(hDC, m_sForeImage);
}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hDC) {
    if (m_nBorderSize <= 0) return;
    // The focus color applies only while focused and when it is not 0; otherwise the normal border
    // color stays in use.
    DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
    if (color == 0) return;
    if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0)
        CRenderEngine::DrawRoundRect(hDC, m_rcItem, m_nBorderSize, m_cxyBorderRound, color);
    else
        CRenderEngine::DrawRect(hDC, m_rcItem, m_nBorderSize, color);
}

}  // namespace DuiLib
