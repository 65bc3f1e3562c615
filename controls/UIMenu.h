#pragma once
// The items of a popup menu: a list taking only menu items, and items whose nested items form
// their submenu (hidden inside the item, moved into the submenu's window while it is open).
#include "duilib/UIlib.h"

namespace DuiLib {

class CMenuWnd;

inline constexpr wchar_t kMenuInterface[] = L"Menu";
inline constexpr wchar_t kMenuElementInterface[] = L"MenuElement";

class CMenuUI : public CListUI {
public:
    CMenuUI();
    LPCTSTR GetClass() const override { return L"MenuUI"; }
    LPVOID GetInterface(std::wstring_view name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool SetItemIndex(CControlUI* control, int index) override;
    int GetItemIndex(CControlUI* control) const override;
    SIZE EstimateSize(SIZE available) override;
    // A submenu's layout only borrows its items from their owner item.
    void KeepItems() { m_pList->SetAutoDestroy(false); }
};

class CMenuElementUI : public CListContainerElementUI {
public:
    ~CMenuElementUI() override;
    LPCTSTR GetClass() const override { return L"MenuElementUI"; }
    LPVOID GetInterface(std::wstring_view name) override;
    void DoEvent(TEventUI& event) override;
    bool Activate() override;
    // What a click on the item does: its submenu opens, or the item is reported as "itemclick"
    // and every menu closes.
    void Choose();
    // The item's own size: its visible children, or its text in the list's item font.
    SIZE MeasureItem(SIZE available);
    // As high as measured and as wide as the menu, so every row highlights across it.
    SIZE EstimateSize(SIZE available) override { return {0, MeasureItem(available).cy}; }
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void PaintText(HDC hDC) override;
    // The item's icon and, for an item with a submenu, the arrow pointing at it.
    void PaintStatusImage(HDC hDC) override;

    bool HasSubmenuItems() const;
    void SetSubmenuItemsVisible(bool visible);
    CMenuWnd* GetSubmenu() const { return m_pWindow; }
    // Called by the submenu window when it is gone for good.
    void SubmenuDestroyed();

private:
    void OpenSubmenu();
    void MakeCurrent();

    CMenuWnd* m_pWindow = nullptr;
    CDuiString m_sIcon;
};

class CMenuBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
};

}  // namespace DuiLib
