#pragma once
// The folder tree of a drive view: one node per loaded folder, built with the attributes the skins
// expect. A node carries its item in its tag and the item knows its node; whoever removes nodes
// goes through here, so an item never keeps a pointer to a node that is gone.

#include "drive/DiskViewState.h"

#include <string>

namespace DuiLib {
class CControlUI;
class CTreeNodeUI;
class CTreeViewUI;
}  // namespace DuiLib

// The check box attribute that draws a folder's icon in the tree.
std::wstring TreeIconAttribute(const TMYFILEINFO& item, const DiskViewState& state, bool photoTimeStyle);

class CDiskTree {
public:
    CDiskTree(const DiskViewState& state, const DiskViewControls& controls) : m_state(state), m_controls(controls) {}

    // A node for a top-level item (the view's own item or its recycle bin), appended to the tree.
    DuiLib::CTreeNodeUI* AddTopNode(TMYFILEINFO& item);
    // Replaces the node's child nodes with one per child folder of its item (recursively for the
    // loaded ones) and sets its expander. The item must be a loaded folder.
    void RebuildChildNodes(DuiLib::CTreeNodeUI* node, bool photoTimeStyle);
    // A node for `item`, which its parent does not list yet, inserted as the first child of
    // `parent` (a tag being named).
    DuiLib::CTreeNodeUI* InsertFirstChild(DuiLib::CTreeNodeUI* parent, TMYFILEINFO& item, bool photoTimeStyle);
    // Removes the node's child nodes.
    void RemoveChildNodes(DuiLib::CTreeNodeUI* node);
    // Removes one node and its subtree.
    void RemoveNode(DuiLib::CTreeNodeUI* node);
    // Removes every node.
    void Clear();

    // Selects the node; its ancestors open first, as a hidden row cannot be selected.
    static void Select(DuiLib::CTreeNodeUI* node);
    DuiLib::CTreeNodeUI* Selected() const;
    bool Contains(const DuiLib::CControlUI* control) const;

private:
    DuiLib::CTreeNodeUI* MakeNode(TMYFILEINFO& item, bool photoTimeStyle) const;
    // Clears the links between the subtree's nodes and their items.
    static void Unlink(DuiLib::CTreeNodeUI* node);

    const DiskViewState& m_state;
    const DiskViewControls& m_controls;
};

// The item a tree node (or row, tile) shows, or null.
TMYFILEINFO* ItemOfControl(const DuiLib::CControlUI* control);
// The tree node a control (its folder button, its item button) belongs to, or null.
DuiLib::CTreeNodeUI* TreeNodeOf(DuiLib::CControlUI* control);
