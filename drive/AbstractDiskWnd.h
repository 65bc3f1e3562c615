#pragma once
// The browser of one remote space: the folder tree on the left, the open folder's contents on the
// right (through CFolderDisplay), the path bar, history, paging and refresh. The main window
// creates one per remote space page and forwards the notifications of its controls; the result
// handlers of the request controller reach it through IDiskView; the file lists through
// INetDiskViewUI. Derived views say how a page of one of their folders is requested.

#include "controls/ListAdapters.h"
#include "drive/DiskHistory.h"
#include "drive/DiskTree.h"
#include "drive/DiskView.h"
#include "drive/DiskViewState.h"
#include "drive/FolderDisplay.h"
#include "drive/RequestContexts.h"
#include "drive/ops/FileOperations.h"
#include "duilib/UIlib.h"

#include <functional>
#include <memory>
#include <string>

class CAbstractDiskWnd : public DuiLib::CVerticalLayoutUI, public IDiskView, public DuiLib::INetDiskViewUI {
public:
    static constexpr int kPageSize = 50;
    static constexpr DuiLib::UINT kTipTimer = 5;
    static constexpr DuiLib::UINT kRefreshTimer = 6;
    static constexpr DuiLib::UINT kTipMilliseconds = 2000;
    static constexpr DuiLib::UINT kRefreshPauseMilliseconds = 500;

    ~CAbstractDiskWnd() override;

    DuiLib::LPCTSTR GetClass() const override { return L"NetDiskWndUI"; }
    DuiLib::LPVOID GetInterface(std::wstring_view name) override;
    void DoEvent(DuiLib::TEventUI& event) override;

    // Finds the view's controls (it must be in its window) and registers with both lists.
    void BindControls();
    // A user signed in: the view is rebuilt from the service.
    void ActivateView();
    // How the view asks for the used space of its space bar (the shell's request).
    void SetSpaceRequest(std::function<void(DuiLib::CProgressUI*)> request) { m_requestSpace = std::move(request); }
    // Sign-out: the rows, the tree, the items and the history of the previous user go.
    void Forget();

    // IDiskView
    int ViewKind() const override { return m_state.viewKind; }
    TMYFILEINFO* RootItem() override { return m_state.rootItem.get(); }
    TMYFILEINFO* TrashItem() override { return m_state.trashItem.get(); }
    void ResetFolder(TMYFILEINFO& folder) override;
    void RefreshTreeNode(DuiLib::CTreeNodeUI* node) override;
    void SelectTreeNode(DuiLib::CTreeNodeUI* node, bool force) override;
    DuiLib::CTreeNodeUI* SelectedTreeNode() const override { return m_tree.Selected(); }
    void ShowFolder(TMYFILEINFO& folder) override;
    void Refresh(bool forceRebuild) override;
    void ShowTip(const std::wstring& text) override;
    bool IsLiveElement(const DuiLib::CControlUI* element) const override;
    void EndEdit() override;
    void ClearPendingOperation() override { m_state.pendingOperation = kPendingNone; }
    void LeaveEdit(DuiLib::CControlUI* element, DuiLib::CControlUI* editControl) override;
    void RemoveElement(DuiLib::CControlUI* element) override;
    std::shared_ptr<TMYFILEINFO> DetachItem(TMYFILEINFO& item) override;
    void EnableNewButton() override;
    bool IsTagStyle() const override { return false; }
    bool IsTimeStyle() const override { return false; }

    // INetDiskViewUI
    bool HasMorePages(DuiLib::CTreeNodeUI* node) override;
    void LoadMore(DuiLib::CTreeNodeUI* node) override;

    // Navigation. `rightButtonHeld`: the click that opens the node is a right click, which only
    // selects it.
    void OpenTreeNode(DuiLib::CTreeNodeUI* node, bool rightButtonHeld = false);
    // A click on a node's expander: a folder not loaded yet has nothing to unfold, so its first
    // page is fetched and its subfolders show unfolded when it arrives.
    void ExpandTreeNode(DuiLib::CTreeNodeUI* node);
    void GoBack();
    void GoForward();
    void OnPathButton(DuiLib::CControlUI* button);
    // 0 list, 1 tiles.
    void SetListMode(int mode);
    void ActivateRow(DuiLib::CControlUI* row);
    // Empties the list and the tiles.
    void ClearLists();

    // What the display does for the selected folder.
    void SortByColumn(DuiLib::CControlUI* headerItem);
    void ResizeColumns();
    void Search();
    void OnSelectionChanged();
    void ShowContextMenu(DuiLib::HWND mainWindow);
    // The filter box got the focus: its grey hint goes.
    void ClearSearchHint();

    // Folders whose cached children are fetched again when shown.
    void MarkStale(std::int32_t folderId);
    bool IsStale(std::int32_t folderId) const;
    void Unmark(std::int32_t folderId);

    CFileOperations& Operations() { return m_operations; }
    CInPlaceEdit& Edit() { return m_edit; }

    const DiskViewState& State() const { return m_state; }
    const DiskViewControls& Controls() const { return m_controls; }
    TMYFILEINFO* CurrentFolder() const { return m_state.currentFolder.lock().get(); }

protected:
    CAbstractDiskWnd(int viewKind, const wchar_t* skinFile, std::wstring prefix, std::wstring title);

    // Sends the listing request for one page of `folder`; false when nothing was sent.
    virtual bool RequestPage(TMYFILEINFO& folder, int offset, int count,
                             std::unique_ptr<ListRequestContext> context) = 0;
    // The kind of the view's top-level item.
    virtual std::uint8_t RootKind() const = 0;
    // The kind of the view's recycle bin; 0 for a view without one.
    virtual std::uint8_t TrashKind() const = 0;
    // Whether opening this loaded folder asks the service again (the photo view's years).
    virtual bool MustReloadOnOpen(const TMYFILEINFO&) const { return false; }

    void LoadFolderPage(TMYFILEINFO& folder, bool selectAfterLoad);
    CDiskTree& Tree() { return m_tree; }

private:
    // Ends an edit whose element is gone.
    void DropEdit();
    TMYFILEINFO* FindFolder(const NodeRef& ref) const;
    std::shared_ptr<TMYFILEINFO> MakeTopItem(std::uint8_t kind, const std::wstring& name) const;
    void RebuildFromService();
    void UpdateHistoryButtons();
    void SetRefreshEnabled(bool enabled);
    // The folder whose rows the lists show (their tree node's item), or null.
    TMYFILEINFO* ListedFolder() const;
    // Whether the lists show `folder` or a folder inside it.
    bool ListsShowInside(const TMYFILEINFO& folder) const;
    // Runs a change that may remove tree nodes or free items; afterwards the lists point at the
    // new node of the folder they show (or none), the selected folder's node is selected again,
    // and an edit whose element went is over.
    void KeepShownNodes(const std::function<void()>& change);
    // The item at this address if it is still in the view's tree, else null.
    TMYFILEINFO* FindLiveItem(const TMYFILEINFO* wanted) const;
    void SetListsNode(DuiLib::CTreeNodeUI* node);
    // Removes the rows and tiles that show `item`.
    void RemoveRowsOf(const TMYFILEINFO& item);

    DiskViewState m_state;
    DiskViewControls m_controls;
    CDiskTree m_tree;
    CDiskHistory m_history;
    CFolderDisplay m_display;
    CInPlaceEdit m_edit;
    CFileOperations m_operations;
    std::function<void(DuiLib::CProgressUI*)> m_requestSpace;
};
