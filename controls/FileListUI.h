/*
 * Splits a file list into a body that holds the rows and a CListSelection that decides what is
 * selected, and forwards calls to them. Reading rows and scrolling go straight to the body, while
 * selecting and moving rows go through the selection. An event passes the disabled-mouse test, the
 * focus handling and the selection in that order, and reaches Layout when none of them took it.
 * The body given to the constructor must not be null, because the forwarding methods use it
 * untested.
 */
#pragma once
// What both file lists share around their selection model: the folder they page through, focus,
// the rubber band over the rows and the container operations they hand to their body. `Layout` is
// the list's own control base, `Owner` the interface its rows talk to.
#include "controls/ListAdapters.h"
#include "controls/ListSelection.h"
#include "duilib/UIParse.h"
#include "duilib/UIScrollBar.h"

#include <string>
#include <vector>

namespace DuiLib {

template <class Layout, class Owner>
class CFileListUI : public Layout, public Owner, public IAdaptToTreeNode, public ILazyLoad, public IAdaptToNetDisk {
public:
    int GetCurSel() const override { return m_selection.GetCurSel(); }
    bool SelectItem(int index, bool takeFocus = false) override { return m_selection.SelectItem(index, takeFocus); }
    CContainerUI* GetList() const override { return m_pList; }
    // The vector belongs to the selection and is refilled by each call, so a reference kept from
    // an earlier call changes its content.
    std::vector<CControlUI*>& GetSelectedItems() override { return m_selection.GetSelectedItems(); }
    bool IsMultiSelect() const override { return m_selection.IsMultiSelect(); }
    void SetMultiSelect(bool multi) { m_selection.SetMultiSelect(multi); }
    int FindSelectable(int index, bool forward = true) const { return m_selection.FindSelectable(index, forward); }
    void EnsureVisible(int index) { m_selection.EnsureVisible(index); }

    void SetTreeNode(CTreeNodeUI* node) override { m_pTreeNode = node; }
    CTreeNodeUI* GetTreeNode() const override { return m_pTreeNode; }
    // Does nothing without a view or a node, as RequestNextPage tests both.
    void LazyLoad(CTreeNodeUI* node) override { RequestNextPage(m_pNetDisk, node); }
    void SetNetDisk(INetDiskViewUI* view) override { m_pNetDisk = view; }

    // Rows live in the body.
    CControlUI* GetItemAt(int index) const override { return m_pList->GetItemAt(index); }
    int GetItemIndex(CControlUI* control) const override { return m_pList->GetItemIndex(control); }
    // Goes through the selection, not the body, so that the current index and the row numbers
    // follow the move.
    bool SetItemIndex(CControlUI* control, int index) override { return m_selection.SetItemIndex(control, index); }
    int GetCount() const override { return m_pList->GetCount(); }
    // Appends behind the last row. Without this-> the compiler would not look for AddAt in the
    // template-dependent bases.
    bool Add(CControlUI* control) override { return this->AddAt(control, GetCount()); }

    SIZE GetScrollPos() const override { return m_pList->GetScrollPos(); }
    SIZE GetScrollRange() const override { return m_pList->GetScrollRange(); }
    void SetScrollPos(SIZE pos) override { m_pList->SetScrollPos(pos); }
    void LineUp() override { m_pList->LineUp(); }
    void PageUp() override { m_pList->PageUp(); }
    void PageDown() override { m_pList->PageDown(); }
    void HomeUp() override { m_pList->HomeUp(); }
    void EndDown() override { m_pList->EndDown(); }
    CScrollBarUI* GetVerticalScrollBar() const override { return m_pList->GetVerticalScrollBar(); }

    void DoEvent(TEventUI& event) override {
        if (this->ForwardIfMouseDisabled(event)) return;
        if (event.Type == UIEVENT_SETFOCUS || event.Type == UIEVENT_KILLFOCUS) {
            // Focus changes end here; neither the selection nor Layout sees them.
            this->m_bFocused = event.Type == UIEVENT_SETFOCUS;
            this->Invalidate();
            return;
        }
        if (m_selection.HandleListEvent(event)) return;
        Layout::DoEvent(event);
    }

    void DoPaint(HDC hDC, const RECT& rcPaint) override {
        // Layout paints first so that the band lies over the rows.
        Layout::DoPaint(hDC, rcPaint);
        m_selection.PaintBand(hDC);
    }

protected:
    // `body` holds the rows; see CListSelection for `itemInterface` and `deselectNotifiesAlways`.
    CFileListUI(CContainerUI* body, std::wstring itemInterface, bool deselectNotifiesAlways)
        : m_pList(body), m_selection(this, body, std::move(itemInterface), deselectNotifiesAlways) {}

    // Applies "scrollselect", "multiselect" and "selectrectbkcolor"; false for any other name.
    bool SetSelectionAttribute(const CDuiString& name, const CDuiString& value) {
        // A false result leaves the name for the caller to handle.
        const std::wstring& n = name;
        if (n == L"scrollselect")
            m_selection.SetScrollSelect(ParseBool(value));
        else if (n == L"multiselect")
            m_selection.SetMultiSelect(ParseBool(value));
        else if (n == L"selectrectbkcolor")
            m_selection.SetSelectRectColor(ParseColor(value));
        else
            return false;
        return true;
    }

    // The selection knows this body as m_pBody; its own m_pList is the whole list, so the same
    // name means different controls in the two classes.
    CContainerUI* m_pList;
    CListSelection m_selection;
    CTreeNodeUI* m_pTreeNode = nullptr;
    INetDiskViewUI* m_pNetDisk = nullptr;
};

}  // namespace DuiLib
