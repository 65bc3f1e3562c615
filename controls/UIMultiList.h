#pragma once
// The detail view of files: a column header over rows of any controls, with multiple selection
// (Ctrl, Shift, rubber band) and paging of long folders when scrolled past the end.
#include "controls/FileListUI.h"
#include "controls/SelectableRow.h"
#include "duilib/UIList.h"

#include <vector>

namespace DuiLib {

class IMultiListOwnerUI : public IListOwnerUI {
public:
    virtual std::vector<CControlUI*>& GetSelectedItems() = 0;
    virtual bool IsMultiSelect() const = 0;
};

class IMultiListUI : public IMultiListOwnerUI, public IListViewUI {};

class CMultiListUI;

class CMultiListBodyUI : public CVerticalLayoutUI {
public:
    explicit CMultiListBodyUI(CMultiListUI* owner) : m_pOwner(owner) {}
    void SetScrollPos(SIZE pos) override;
    void DoEvent(TEventUI& event) override;

private:
    CMultiListUI* m_pOwner;
};

class CMultiListUI : public CFileListUI<CVerticalLayoutUI, IMultiListUI> {
public:
    CMultiListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    CListHeaderUI* GetHeader() const override { return m_pHeader; }
    IListCallbackUI* GetTextCallback() const override { return m_pCallback; }
    void SetTextCallback(IListCallbackUI* callback) override { m_pCallback = callback; }
    bool ExpandItem(int index, bool expand = true) override;
    int GetExpandedItem() const override { return m_iExpandedItem; }
    DWORD GetSelectRectColor() const { return m_selection.GetSelectRectColor(); }

    // A header or header items go into the header, rows into the body.
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    // At the end of the body (or with nothing to scroll) asks for the folder's next page.
    void LineDown() override;
    void LineLeft() override;
    void LineRight() override;
    void PageLeft() override;
    void PageRight() override;
    void HomeLeft() override;
    void EndRight() override;
    void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false) override;
    CScrollBarUI* GetHorizontalScrollBar() const override;
    int GetChildPadding() const override;
    void SetChildPadding(int padding) override;

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;

    // Copies the header's column rectangles into the list information.
    void UpdateColumns();

private:
    CListHeaderUI* m_pHeader;
    TListInfoUI m_ListInfo;
    IListCallbackUI* m_pCallback = nullptr;
    int m_iExpandedItem = -1;
};

// One row of a multi-column list; its children come from the skin or the caller.
class CMultiListContainerElementUI : public CSelectableRowUI, public IListItemUI {
public:
    CMultiListContainerElementUI() : CSelectableRowUI(L"IMultiListOwner") {}
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    int GetIndex() const override { return GetRowIndex(); }
    void SetIndex(int index) override { SetRowIndex(index); }
    IListOwnerUI* GetOwner() override { return GetRowOwner(); }
    void SetOwner(CControlUI* owner) override { SetRowOwner(owner); }
    bool IsSelected() const override { return IsRowSelected(); }
    bool Select(bool select = true) override { return SelectRow(select); }
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    void DrawItemText(HDC, const RECT&) override {}
};

}  // namespace DuiLib
