#pragma once
// What the request controller's result handlers may ask of a drive view. The view
// (CAbstractDiskWnd) implements it; handlers run on the UI thread and touch the view only
// through this.

#include "drive/FileInfo.h"

#include <memory>
#include <string>

namespace DuiLib {
class CControlUI;
class CTreeNodeUI;
}  // namespace DuiLib

class IDiskView {
public:
    virtual ~IDiskView() = default;

    virtual int ViewKind() const = 0;  // 0 own space, 1 shared space, 2 photos
    virtual TMYFILEINFO* RootItem() = 0;
    virtual TMYFILEINFO* TrashItem() = 0;  // null in the photo view

    // Resets a folder (children deleted, total/loaded -1, pageCount 0). Every reset goes through
    // here: the view first forgets the tree nodes, rows and tiles that show the children.
    virtual void ResetFolder(TMYFILEINFO& folder) = 0;
    // Rebuilds the child nodes of a folder's node; requests the first page of a folder that is
    // not loaded. Null does nothing.
    virtual void RefreshTreeNode(DuiLib::CTreeNodeUI* node) = 0;
    virtual void SelectTreeNode(DuiLib::CTreeNodeUI* node, bool force) = 0;
    virtual DuiLib::CTreeNodeUI* SelectedTreeNode() const = 0;
    virtual void ShowFolder(TMYFILEINFO& folder) = 0;
    virtual void Refresh(bool forceRebuild) = 0;
    virtual void ShowTip(const std::wstring& text) = 0;

    // Whether a tree node, row, tile or edit control the view made is still in place (a context
    // may outlive it when the view was rebuilt while the request ran).
    virtual bool IsLiveElement(const DuiLib::CControlUI* element) const = 0;

    // In-place edits and pending operations.
    virtual void EndEdit() = 0;
    virtual void ClearPendingOperation() = 0;
    // A row, tile or tree node in edit mode shows its name again (the edit control goes).
    virtual void LeaveEdit(DuiLib::CControlUI* element, DuiLib::CControlUI* editControl) = 0;
    // Removes a placeholder row, tile or tree node (a failed new folder or tag) and its item.
    virtual void RemoveElement(DuiLib::CControlUI* element) = 0;
    // Takes an item that moved elsewhere out of its folder; the rows and tiles showing it, or
    // showing inside it, go first. The returned reference keeps it alive while still needed.
    virtual std::shared_ptr<TMYFILEINFO> DetachItem(TMYFILEINFO& item) = 0;
    // The new-folder (or new-tag) button is usable again.
    virtual void EnableNewButton() = 0;

    // Photo view: which tree style option is selected.
    virtual bool IsTagStyle() const = 0;
    virtual bool IsTimeStyle() const = 0;
};
