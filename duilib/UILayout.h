#pragma once
// Vertical, horizontal and tab layouts.
#include "duilib/UIContainer.h"

namespace DuiLib {

// Lays children out one after another along one axis: fixed sizes first, the rest of the
// space shared evenly by the children with no size (within their min/max), child padding between.
// Returns the size the content needs.
SIZE LayoutLinear(const std::vector<CControlUI*>& items, const RECT& area, int childPadding, SIZE scroll,
                  bool vertical);

class CVerticalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;
    void SetPos(RECT rc, bool needInvalidate = true) override;
};

// Shows one child at a time.
class CTabLayoutUI : public CContainerUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    void RemoveAll() override;
    int GetCurSel() const { return m_iCurSel; }
    virtual bool SelectItem(int index);
    bool SelectItem(CControlUI* control);

private:
    int m_iCurSel = -1;
};

}  // namespace DuiLib
