#pragma once
// A tree drawn as list rows: each node is a row with indentation, a folder (expander) button,
// a check box that usually carries an icon, and the item button with the node's text.
#include "duilib/UIButton.h"
#include "duilib/UIList.h"

namespace DuiLib {

class CTreeViewUI;

class CTreeNodeUI : public CListContainerElementUI {
public:
    explicit CTreeNodeUI(CTreeNodeUI* parentNode = nullptr);
    ~CTreeNodeUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    // A child node goes among the children; any other control into the node's row.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;

    bool AddChildNode(CTreeNodeUI* node);
    bool AddChildNodeAt(CTreeNodeUI* node, int index);
    bool RemoveNode(CTreeNodeUI* node);
    int GetCountChild() const { return static_cast<int>(m_children.size()); }
    CTreeNodeUI* GetChildNode(int index) const;
    int IndexOfChild(const CTreeNodeUI* node) const;
    bool IsHasChild() const { return !m_children.empty(); }
    CTreeNodeUI* GetParentNode() const { return m_pParentNode; }
    int GetTreeLevel() const;
    CTreeViewUI* GetTreeView() const { return m_pTreeView; }
    void SetTreeView(CTreeViewUI* view) { m_pTreeView = view; }
    // The last node of this node's subtree (itself when it has no children).
    CTreeNodeUI* GetLastDescendant();

    bool IsExpanded() const override { return m_bExpanded; }
    bool Expand(bool expand = true) override;
    bool IsChildVisible() const { return m_bExpanded; }
    void SetChildVisible(bool visible) { Expand(visible); }
    bool Select(bool select = true) override;

    void SetItemText(const CDuiString& text);
    CDuiString GetItemText() const;
    void SetItemTextColor(DWORD color);
    void SetItemHotTextColor(DWORD color);
    void SetSelItemTextColor(DWORD color);
    void SetVisibleFolderBtn(bool visible);
    bool GetVisibleFolderBtn() const;
    void SetVisibleCheckBtn(bool visible);
    bool GetVisibleCheckBtn() const;
    void CheckBoxSelected(bool selected);
    bool IsCheckBoxSelected() const;

    CHorizontalLayoutUI* GetTreeNodeHorizontal() const { return m_pHoriz; }
    CControlUI* GetDottedLine() const { return m_pDottedLine; }
    CCheckBoxUI* GetFolderButton() const { return m_pFolderButton; }
    CCheckBoxUI* GetCheckBox() const { return m_pCheckBox; }
    COptionUI* GetItemButton() const { return m_pItemButton; }

    // Sets the indentation for the node's level.
    void UpdateIndent();
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;
    void DoEvent(TEventUI& event) override;

private:
    friend class CTreeViewUI;
    // The expander shows "folded" while the node is collapsed and has children to hide.
    void ShowFoldState();

    CTreeNodeUI* m_pParentNode;
    CTreeViewUI* m_pTreeView = nullptr;
    std::vector<CTreeNodeUI*> m_children;
    bool m_bExpanded = true;
    CHorizontalLayoutUI* m_pHoriz;
    CControlUI* m_pDottedLine;
    CCheckBoxUI* m_pFolderButton;
    CCheckBoxUI* m_pCheckBox;
    COptionUI* m_pItemButton;
};

class CTreeViewUI : public CListUI {
public:
    CTreeViewUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    // Adds a top-level node at the end (with its subtree).
    bool Add(CControlUI* control) override;
    // Inserts a node (with its subtree) at a row index.
    bool AddAt(CControlUI* control, int index) override;
    // Removes a node with its subtree.
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    // Tells "selectchanged" as well as the list's "itemselect".
    bool SelectItem(int index, bool takeFocus = false) override;

    void SetItemExpand(bool expand, CTreeNodeUI* node = nullptr);
    void SetItemCheckBox(bool selected, CTreeNodeUI* node = nullptr);
    int GetIndent() const { return m_iIndent; }
    bool GetVisibleFolderBtn() const { return m_bVisibleFolderBtn; }
    bool GetVisibleCheckBtn() const { return m_bVisibleCheckBtn; }
    void SetAttribute(const CDuiString& name, const CDuiString& value) override;

    // Used by nodes: places a subtree into the rows at an index; returns the next free index.
    int InsertSubtree(CTreeNodeUI* node, int index);
    // Takes a subtree out of the rows (destroying it unless told otherwise).
    void RemoveSubtree(CTreeNodeUI* node, bool doNotDestroy);
    // Shows the rows of a subtree as its ancestors' expansion allows.
    void UpdateSubtreeVisibility(CTreeNodeUI* node);

private:
    int m_iIndent = 16;
    bool m_bVisibleFolderBtn = true;
    bool m_bVisibleCheckBtn = true;
    int m_iItemMinWidth = 0;
    DWORD m_dwItemTextColor = 0;
    DWORD m_dwItemHotTextColor = 0;
    DWORD m_dwSelItemTextColor = 0;
};

}  // namespace DuiLib
