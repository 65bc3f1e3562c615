#pragma once
// The list: a header of resizable columns over a scrolling body of selectable rows.
#include "duilib/UILabel.h"
#include "duilib/UILayout.h"

#include <optional>

namespace DuiLib {

constexpr int UILIST_MAX_COLUMNS = 32;

// Row appearance shared by a list with its rows, and the column rectangles of its header.
struct TListInfoUI {
    int nColumns = 0;
    RECT rcColumn[UILIST_MAX_COLUMNS]{};
    int nFont = -1;
    UINT uTextStyle = DT_VCENTER | DT_SINGLELINE;
    RECT rcTextPadding;
    DWORD dwTextColor = 0xFF000000;
    DWORD dwBkColor = 0;
    CDuiString sBkImage;
    bool bAlternateBk = false;
    DWORD dwSelectedTextColor = 0xFF000000;
    DWORD dwSelectedBkColor = 0xFFC1E3FF;
    CDuiString sSelectedImage;
    DWORD dwHotTextColor = 0xFF000000;
    DWORD dwHotBkColor = 0xFFE9F5FF;
    CDuiString sHotImage;
    DWORD dwDisabledTextColor = 0xFFCCCCCC;
    DWORD dwDisabledBkColor = 0xFFFFFFFF;
    CDuiString sDisabledImage;
    DWORD dwLineColor = 0;
    bool bShowHtml = false;
    bool bMultiExpandable = false;
};
using tagTListInfoUI = TListInfoUI;

// Applies one of the shared "item…" attributes; false when the name is not one of them.
bool SetListInfoAttribute(TListInfoUI& info, const CDuiString& name, const CDuiString& value);

class IListCallbackUI {
public:
    virtual ~IListCallbackUI() = default;
    virtual LPCTSTR GetItemText(CControlUI* list, int item, int subItem) = 0;
};

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual TListInfoUI* GetListInfo() = 0;
    virtual int GetCurSel() const = 0;
    virtual bool SelectItem(int index, bool takeFocus = false) = 0;
    virtual void DoEvent(TEventUI& event) = 0;
};

class CListHeaderUI;

// What a list with a column header offers its users beyond owning rows; the program's lists
// combine it with their own owner interfaces.
class IListViewUI {
public:
    virtual ~IListViewUI() = default;
    virtual CListHeaderUI* GetHeader() const = 0;
    virtual CContainerUI* GetList() const = 0;
    virtual IListCallbackUI* GetTextCallback() const = 0;
    virtual void SetTextCallback(IListCallbackUI* callback) = 0;
    virtual bool ExpandItem(int index, bool expand = true) = 0;
    virtual int GetExpandedItem() const = 0;
};

class IListUI : public IListOwnerUI, public IListViewUI {};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
    virtual bool IsExpanded() const = 0;
    virtual bool Expand(bool expand = true) = 0;
    virtual void DrawItemText(HDC hDC, const RECT& rcItem) = 0;
};

class CListUI;

// Row behaviour shared by every kind of row (the stock rows here, and the program's
// multi-column and tile rows): `selected` and `state` are the row's own fields.
// Background: disabled > selected > hot > normal colour, then the matching state image, else the
// row's own image or the list's row image, then the separator line.
void DrawListRowBackground(HDC hDC, CControlUI* row, IListOwnerUI* owner, int index, bool selected, UINT state,
                           const CDuiString& ownImage);
// Text colour of a row: disabled > selected > hot > normal.
DWORD ListRowTextColor(const TListInfoUI& info, bool enabled, bool selected, UINT state);
// Selection change of a row: the owner's selection follows, the row repaints.
bool SelectListRow(CControlUI* row, IListOwnerUI* owner, int index, bool& selected, bool select);
// Mouse and key handling of a row ("itemclick", selection, hot state, activation); true when used.
bool HandleListRowEvent(CControlUI* row, IListOwnerUI* owner, UINT& state, TEventUI& event, bool& selected, int index);

class CListBodyUI : public CVerticalLayoutUI {
public:
    explicit CListBodyUI(CListUI* owner) : m_pOwner(owner) {}
    void SetScrollPos(SIZE pos) override;
    void DoEvent(TEventUI& event) override;

private:
    CListUI* m_pOwner;
};

class CListHeaderUI : public CHorizontalLayoutUI {
public:
    CListHeaderUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    int GetMaxHeight() const override;
    SIZE EstimateSize(SIZE available) override;
};

// Header and column layout shared by every list with a column header (this one and the program's).
// A header from the skin replaces the list's empty one, header items join it; nullopt when
// `control` is neither, otherwise whether it was taken.
std::optional<bool> AddToListHeader(CContainerUI* list, CListHeaderUI*& header, TListInfoUI& info, CControlUI* control);
// Expands the row at `index` of `list` (or only folds with `expand` false); the row expanded
// before folds unless the list lets several be. `expanded` is the list's expanded row.
bool ExpandListRow(CContainerUI* list, const TListInfoUI& info, int& expanded, int index, bool expand);
// Applies the header and body attributes of a list with a column header ("header",
// "headerbkimage", "vscrollbar", "hscrollbar", "childpadding"); false for any other name.
bool SetListLayoutAttribute(CListHeaderUI* header, CContainerUI* body, const CDuiString& name, const CDuiString& value);
// Lays the header out in `rc`, also while hidden, so the columns keep their widths.
void PlaceListHeader(CListHeaderUI* header, RECT rc);
// The header follows the body's horizontal scrolling by `dx`.
void ShiftListHeader(CListHeaderUI* header, int dx);
// Copies the header's column rectangles into the list information.
void UpdateListColumns(TListInfoUI& info, CListHeaderUI* header);

// One column title; dragging its right edge resizes it ("headerchanged"), a click sends "headerclick".
class CListHeaderItemUI : public CLabelUI {
public:
    CListHeaderItemUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    bool IsDragable() const { return m_bDragable; }
    void SetDragable(bool dragable) { m_bDragable = dragable; }
    int GetSepWidth() const { return m_iSepWidth; }
    void SetSepWidth(int width) { m_iSepWidth = width; }
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(HDC hDC) override;
    RECT GetThumbRect() const;

private:
    bool m_bDragable = true;
    int m_iSepWidth = 4;
    UINT m_uButtonState = 0;
    POINT m_ptLastMouse;
    DWORD m_dwSepColor = 0xFFE5E6EB;
    DWORD m_dwHotBkColor = 0;
    CDuiString m_sNormalImage;
    CDuiString m_sHotImage;
    CDuiString m_sPushedImage;
    CDuiString m_sSepImage;
};

class CListUI : public CVerticalLayoutUI, public IListUI {
public:
    CListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    CListHeaderUI* GetHeader() const override { return m_pHeader; }
    CContainerUI* GetList() const override { return m_pList; }
    IListCallbackUI* GetTextCallback() const override { return m_pCallback; }
    void SetTextCallback(IListCallbackUI* callback) override { m_pCallback = callback; }
    TListInfoUI* GetListInfo() override { return &m_ListInfo; }
    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false) override;
    bool ExpandItem(int index, bool expand = true) override;
    int GetExpandedItem() const override { return m_iExpandedItem; }

    // Rows live in the body; a header or header items go into the header.
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    void EnsureVisible(int index);

    SIZE GetScrollPos() const override;
    SIZE GetScrollRange() const override;
    void SetScrollPos(SIZE pos) override;
    void LineUp() override;
    void LineDown() override;
    void PageUp() override;
    void PageDown() override;
    void HomeUp() override;
    void EndDown() override;
    void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false) override;
    CScrollBarUI* GetVerticalScrollBar() const override;
    CScrollBarUI* GetHorizontalScrollBar() const override;

    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;

    // Copies the header's column rectangles into the list information.
    void UpdateColumns();

protected:
    // Renumbers rows from `from` on and keeps the current selection on its row.
    void RenumberFrom(int from);

    CListBodyUI* m_pList;
    CListHeaderUI* m_pHeader;
    TListInfoUI m_ListInfo;
    IListCallbackUI* m_pCallback = nullptr;
    int m_iCurSel = -1;
    int m_iExpandedItem = -1;
    bool m_bScrollSelect = false;
};

// Base of the simple rows: selection, hot state and the shared row background.
class CListElementUI : public CControlUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool select = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DrawItemBk(HDC hDC, const RECT& rcItem);

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

// A row of text: one column per header column (through the text callback) or the row text.
class CListLabelElementUI : public CListElementUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;
    void DrawItemText(HDC hDC, const RECT& rcItem) override;
};

// A row holding arbitrary controls.
class CListContainerElementUI : public CHorizontalLayoutUI, public IListItemUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    IListOwnerUI* GetOwner() override { return m_pOwner; }
    void SetOwner(CControlUI* owner) override;
    bool IsSelected() const override { return m_bSelected; }
    bool Select(bool select = true) override;
    bool IsExpanded() const override { return false; }
    bool Expand(bool) override { return false; }
    void DrawItemText(HDC, const RECT&) override {}
    bool Activate() override;
    void SetVisible(bool visible = true) override;
    void SetEnabled(bool enable = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintBkColor(HDC hDC) override;
    void PaintBkImage(HDC) override {}
    void PaintStatusImage(HDC) override {}

protected:
    int m_iIndex = -1;
    bool m_bSelected = false;
    UINT m_uButtonState = 0;
    IListOwnerUI* m_pOwner = nullptr;
};

}  // namespace DuiLib
