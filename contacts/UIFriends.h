#pragma once
// The contacts list: a two-level tree of groups and contacts on the toolkit's list. Group rows
// fold and unfold their contacts, the selected contact row grows to its selected height and shows
// its operation area, and the wheel scrolls smoothly with a decelerating impulse.

#include "contacts/SmoothWheel.h"
#include "duilib/UIlib.h"

#include <memory>
#include <vector>

namespace DuiLib {

// What a caller gives to add a row.
struct FriendListItemInfo {
    bool folder = false;  // a group
    bool empty = false;   // a group that can never unfold
    CDuiString id;
    CDuiString logo;  // picture file of a contact; empty for none
    CDuiString nick_name;
    CDuiString description;
    int selectedHeight = 0;
    int normalHeight = 0;
};

class CFriendsUI : public CListUI {
public:
    class Node {
    public:
        struct Data {
            int level = -1;  // root -1, groups 0, contacts 1
            int selectedHeight = 0;
            int normalHeight = 0;
            bool folder = false;
            bool childVisible = false;
            bool hasChild = false;
            CDuiString text;   // the name shown
            CDuiString value;  // the row's id text
            CListContainerElementUI* row = nullptr;
        };

        Data& data() { return m_data; }
        const Data& data() const { return m_data; }
        Node* parent() const { return m_parent; }
        int num_children() const { return static_cast<int>(m_children.size()); }
        Node* child(int index) const { return m_children[index].get(); }
        bool has_children() const { return m_data.hasChild; }
        bool folder() const { return m_data.folder; }
        bool is_root() const { return m_parent == nullptr; }
        // The last node of this node's subtree (the node itself without children).
        Node* last_descendant();

    private:
        friend class CFriendsUI;
        Node* m_parent = nullptr;
        std::vector<std::unique_ptr<Node>> m_children;
        Data m_data;
    };

    CFriendsUI();
    ~CFriendsUI() override;

    LPCTSTR GetClass() const override;
    LPVOID GetInterface(std::wstring_view name) override;

    // Adds a row under `parent` (the root when null) after the parent's last descendant; null
    // when the row template cannot be built or the row is refused.
    Node* AddNode(const FriendListItemInfo& item, Node* parent = nullptr);
    // Removes the node's subtree and its rows; the root is refused.
    bool RemoveNode(Node* node);
    void SetChildVisible(Node* node, bool visible);
    bool CanExpand(Node* node) const;
    Node* GetRoot() const { return m_root.get(); }
    // The node a row of this list belongs to, or null.
    Node* NodeOf(CControlUI* row) const;

    // Only rows of class "ListContainerElementUI" join the list.
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    bool SelectItem(int index, bool takeFocus = false) override;
    void DoEvent(TEventUI& event) override;

    // The main window's side.
    // The fixed sample groups and contacts, both folded.
    void FillPlaceholder();
    // A user signed in (the main window's initialisation): the sample content.
    void OnUserSignedIn() { FillPlaceholder(); }
    // The user signed out: no rows, and nothing of theirs left in the contact groups store.
    void OnUserSignedOut();
    // "itemclick" of a row named "FriendItem": folds or unfolds a group.
    void OnItemClick(const TNotifyUI& msg);
    // "itemactivate" of such a row: nothing happens.
    void OnItemActivate(const TNotifyUI&) {}
    const std::vector<FriendListItemInfo>& RowsShown() const { return m_rowsShown; }
    const SmoothWheel& Wheel() const { return m_wheel; }

    static constexpr UINT kWheelTimerId = 10;
    static constexpr UINT kWheelTimerMs = 50;

private:
    static std::unique_ptr<Node> NewRoot();
    CListContainerElementUI* BuildRow();
    int InsertIndexUnder(Node* parent) const;
    CDuiString TitleOf(const Node* node) const;
    void ShowOperation(Node* node, bool selected);
    void RemoveSubtreeRows(Node* node, bool keepOwnRow);
    void OnWheelNotch(bool up);
    void OnWheelTimer();

    std::unique_ptr<Node> m_root;
    SmoothWheel m_wheel;
    RECT m_rcTextPadding{10, 0, 0, 0};
    int m_levelIndent = 10;
    CDuiString m_expandMark = L"<i list_icon_b.png>";
    CDuiString m_collapseMark = L"<i list_icon_a.png>";
    CDialogBuilder m_rowBuilder;
    bool m_rowTemplateParsed = false;
    std::vector<FriendListItemInfo> m_rowsShown;
};

// The control for the main window's tag "FriendList" (compared without case), else null.
CControlUI* CreateFriendsControl(LPCTSTR tag);

}  // namespace DuiLib
