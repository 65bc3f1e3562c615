#pragma once
// The icon view of files: tiles of one size flow left to right in as many columns as fit, with
// the selection model and paging of the multi-column list.
#include "controls/FileListUI.h"
#include "controls/SelectableRow.h"
#include "duilib/UIList.h"

#include <vector>

namespace DuiLib {

// The row appearance the tiles share, and their size.
struct TTileListInfoUI : TListInfoUI {
    SIZE szItem{100, 100};
};

class ITileListUI : public IListOwnerUI {
public:
    TTileListInfoUI* GetListInfo() override = 0;
    virtual CContainerUI* GetList() const = 0;
    virtual std::vector<CControlUI*>& GetSelectedItems() = 0;
    virtual bool IsMultiSelect() const = 0;
};

class ITileListItemUI {
public:
    virtual ~ITileListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual ITileListUI* GetOwner() = 0;
    virtual void SetOwner(CControlUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true) = 0;
};

class CTileListUI;

class CTileListBodyUI : public CContainerUI {
public:
    explicit CTileListBodyUI(CTileListUI* owner) : m_pOwner(owner) {}
    int GetColumns() const { return m_nColumns; }
    void SetPos(RECT rc, bool needInvalidate = true) override;
    void DoEvent(TEventUI& event) override;

private:
    // Height of the row starting at `first`: the tallest tile it holds, with its padding.
    int RowHeight(size_t first, int cellWidth) const;

    CTileListUI* m_pOwner;
    int m_nColumns = 0;
};

class CTileListUI : public CFileListUI<CContainerUI, ITileListUI> {
public:
    CTileListUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    UINT GetControlFlags() const override;

    TTileListInfoUI* GetListInfo() override { return &m_ListInfo; }

    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    // At the end of the body asks for the next page while the folder has more entries.
    void LineDown() override;
    // Tiles wrap: there is never a horizontal bar.
    void EnableScrollBar(bool enableVertical = true, bool enableHorizontal = false) override;
    CScrollBarUI* GetHorizontalScrollBar() const override { return nullptr; }

    void SetAttribute(const CDuiString& name, const CDuiString& value) override;

private:
    TTileListInfoUI m_ListInfo;
};

// One tile; its children come from the skin or the caller. It takes the list's tile size.
class CTileListContainerElementUI : public CSelectableRowUI, public ITileListItemUI {
public:
    CTileListContainerElementUI() : CSelectableRowUI(L"ITileList") {}
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    int GetIndex() const override { return GetRowIndex(); }
    void SetIndex(int index) override { SetRowIndex(index); }
    ITileListUI* GetOwner() override { return static_cast<ITileListUI*>(GetRowOwner()); }
    void SetOwner(CControlUI* owner) override { SetRowOwner(owner); }
    void SetRowOwner(CControlUI* owner) override;
    bool IsSelected() const override { return IsRowSelected(); }
    bool Select(bool select = true) override { return SelectRow(select); }
};

}  // namespace DuiLib
