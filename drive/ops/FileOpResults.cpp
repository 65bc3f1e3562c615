// The results of the folder and file operations of the own and shared spaces.
#include "client/reply_fields.h"
#include "client/ui_reply.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"
#include "drive/ListedItem.h"
#include "drive/ReplyCode.h"
#include "drive/ops/OpContext.h"
#include "duilib/UITreeView.h"

#include <set>

namespace {

// Compared with the mode that CFileOperations::Paste copies from the pending operation. It has to
// equal the value used there for a cut, or moved items would stay listed in their former folders.
constexpr int kPasteMove = 2;

// The operation's common start; the context when the view may be told about the success.
std::unique_ptr<FileOpContext> TakeOnSuccess(const FailureTexts& texts, const Json::Value& result, void* context) {
    // Ownership is taken before any test, so the context is released on every path. Succeeded runs
    // first in the condition, so the reply is evaluated even when the view is gone.
    auto owned = TakeContext<FileOpContext>(context);
    if (!Succeeded(texts, result) || !owned || !owned->view) return nullptr;
    return owned;
}

// A new folder's placeholder row: named and kept on success, removed on failure.
void FinishNewFolder(const FailureTexts& texts, const Json::Value& result, void* context) {
    const auto op = TakeContext<FileOpContext>(context);
    const bool added = Succeeded(texts, result);
    if (!op || !op->view) return;
    IDiskView& view = *op->view;
    // Null when the row or its item no longer exists; the edit is then still ended and the button
    // enabled below.
    TMYFILEINFO* item = LiveItemOf(*op);
    // Kept alive until the end: removing the row frees the placeholder.
    const std::shared_ptr<TMYFILEINFO> held = item ? item->weak_from_this().lock() : nullptr;
    if (item) {
        // The typed name is read while the edit control is still in place, before LeaveEdit.
        // Without a usable text or id in the reply the placeholder keeps what it had.
        if (added) {
            if (auto name = EditTextOf(*op)) item->name = std::move(*name);
            if (auto id = Int32Of(MemberOf(result, "f_id"))) item->id = *id;
            // Until this point the folder did not list the placeholder. Append takes the shared
            // pointer, so the item now lives on with its folder.
            if (item->parent && held) item->parent->Append(held);
        }
        view.LeaveEdit(op->element, LiveEditOf(*op));
        // The row is checked again because leaving the edit may have changed the view.
        if (!added && view.IsLiveElement(op->element)) view.RemoveElement(op->element);
    }
    view.EndEdit();
    // Showing the parent comes after EndEdit, so the view is no longer in edit state when its rows
    // are built again.
    if (added && item && item->parent) {
        view.RefreshTreeNode(item->parent->treeNode);
        view.ShowFolder(*item->parent);
    }
    // Counterpart of NewFolder, which disables the button when it adds the placeholder; needed
    // after success and failure alike.
    view.EnableNewButton();
}

void FinishRemove(const Json::Value& result, void* context) {
    const auto op = TakeOnSuccess(failure_texts::kRemove, result, context);
    if (!op) return;
    // The context was made by NodeContext, so its item is the folder that was selected in the tree
    // when the request was sent, not one of the removed items.
    if (TMYFILEINFO* folder = LiveItemOf(*op)) RefreshFolder(*op->view, *folder);
    op->view->ClearPendingOperation();
    ResetTrash(*op->view);
}

// Moved items leave the folders they were listed in; each such folder's node forgets them.
void DetachMoved(IDiskView& view, const std::vector<ItemRef>& moved) {
    TMYFILEINFO* root = view.RootItem();
    if (!root) return;
    // Kept until the nodes are rebuilt: a moved folder may also be the former folder of another
    // moved item.
    std::vector<std::shared_ptr<TMYFILEINFO>> detached;
    // A set, so that a folder losing several items is refreshed once.
    std::set<TMYFILEINFO*> formerParents;
    for (const ItemRef& ref : moved) {
        // Items are found again by kind and id, since the tree may have changed while the request
        // ran. One that is no longer there, or has no parent, is skipped.
        TMYFILEINFO* item = root->Find(ref.kind, ref.id);
        if (!item || !item->parent) continue;
        formerParents.insert(item->parent);
        detached.push_back(view.DetachItem(*item));
    }
    // If folder F and an item listed inside F were both moved, F is in both collections. Its own
    // node went with it, so only folders that stayed are refreshed.
    for (const auto& item : detached) formerParents.erase(item.get());
    for (TMYFILEINFO* folder : formerParents) view.RefreshTreeNode(folder->treeNode);
}

void FinishPaste(const Json::Value& result, void* context) {
    const auto op = TakeOnSuccess(failure_texts::kCopy, result, context);
    if (!op) return;
    IDiskView& view = *op->view;
    // Moved items leave their old folders before the destination is looked up and reset, so the
    // lookup sees the tree as it is after the move.
    if (op->mode == kPasteMove) DetachMoved(view, op->pendingItems);
    if (TMYFILEINFO* destination = LiveItemOf(*op)) {
        view.ResetFolder(*destination);
        view.RefreshTreeNode(destination->treeNode);
    }
    // Done after a copy as well as after a move.
    view.ClearPendingOperation();
}

// Share create and cancel, shared recycle-bin delete: the folder starts over.
void RefreshOnSuccess(const FailureTexts& texts, const Json::Value& result, void* context) {
    // A failed reply or a vanished view ends here and leaves the pending operation as it was.
    const auto op = TakeOnSuccess(texts, result, context);
    if (!op) return;
    if (TMYFILEINFO* folder = LiveItemOf(*op)) RefreshFolder(*op->view, *folder);
    op->view->ClearPendingOperation();
}

}  // namespace

void OnMkdirResult(Json::Value& result, void* context) { FinishNewFolder(failure_texts::kMkdir, result, context); }
void OnShareMkdirResult(Json::Value& result, void* context) { FinishNewFolder(failure_texts::kMkdir, result, context); }

void OnRenameResult(Json::Value& result, void* context) {
    const auto op = TakeContext<FileOpContext>(context);
    const bool renamed = Succeeded(failure_texts::kRename, result);
    if (!op || !op->view) return;
    IDiskView& view = *op->view;
    TMYFILEINFO* item = LiveItemOf(*op);
    // Without a live item there is nothing to rename or redraw, but the edit state must still be
    // closed.
    if (!item) {
        view.EndEdit();
        return;
    }
    // Holds the item through the refreshes below, which may drop the tree's own reference to it.
    const std::shared_ptr<TMYFILEINFO> held = item->weak_from_this().lock();
    auto* node = dynamic_cast<DuiLib::CTreeNodeUI*>(op->element);
    // Read before ShowFolder, which may rebuild the row and take the edit control with it.
    const std::optional<std::wstring> typed = EditTextOf(*op);
    if (renamed) {
        view.RefreshTreeNode(item->treeNode);
        view.ShowFolder(*item);
        view.ClearPendingOperation();
        ResetTrash(view);
        if (typed) item->name = *typed;
    }
    // Showing the folder may have rebuilt the edited row.
    const bool elementLive = view.IsLiveElement(op->element);
    // A rename started in the tree edits a tree node; one started in the list or tiles edits a row
    // and leaves this null.
    if (node) {
        if (elementLive) {
            // After a failure the item's name is unchanged, so this puts the old text back on the
            // node.
            node->SetItemText(item->name);
            view.LeaveEdit(node, LiveEditOf(*op));
            view.SelectTreeNode(node, true);
        }
        view.EndEdit();
    } else {
        if (elementLive) view.LeaveEdit(op->element, LiveEditOf(*op));
        view.EndEdit();
        // The parent's node lists the renamed item, so it is rebuilt only when the name really
        // changed.
        if (renamed && item->parent) view.RefreshTreeNode(item->parent->treeNode);
    }
    // Runs after failure too: the item's folder state is reset and its parent ends up as the
    // folder shown.
    view.ResetFolder(*item);
    if (item->IsFolder()) view.RefreshTreeNode(item->treeNode);
    if (item->parent) view.ShowFolder(*item->parent);
}

void OnRemoveResult(Json::Value& result, void* context) { FinishRemove(result, context); }
void OnShareRemoveResult(Json::Value& result, void* context) { FinishRemove(result, context); }
void OnCopyResult(Json::Value& result, void* context) { FinishPaste(result, context); }
void OnSharePasteResult(Json::Value& result, void* context) { FinishPaste(result, context); }

void OnShareCreateResult(Json::Value& result, void* context) {
    RefreshOnSuccess(failure_texts::kShareCreate, result, context);
}
void OnShareCancelResult(Json::Value& result, void* context) {
    RefreshOnSuccess(failure_texts::kShareCancel, result, context);
}
void OnShareTrashDeleteResult(Json::Value& result, void* context) {
    RefreshOnSuccess(failure_texts::kTrashDelete, result, context);
}

void OnTrashDeleteResult(Json::Value& result, void* context) {
    const auto op = TakeOnSuccess(failure_texts::kTrashDelete, result, context);
    if (!op) return;
    // The item is the bin that was selected when DeleteFromRecycleBin sent the request and
    // recorded it as stale.
    if (TMYFILEINFO* trash = LiveItemOf(*op)) op->view->ShowFolder(*trash);
    op->view->ClearPendingOperation();
}

// The context is the view itself, as EmptyRecycleBin passes it, so there is no FileOpContext to
// take over or release.
void OnTrashEmptyResult(Json::Value& result, void* view) {
    if (Succeeded(failure_texts::kTrashEmpty, result) && view) RefreshTrash(*ViewOf(view));
}
void OnShareTrashEmptyResult(Json::Value& result, void* view) {
    if (Succeeded(failure_texts::kTrashEmpty, result) && view) RefreshTrash(*ViewOf(view));
}

// RestoreSelected also passes the bare view; the restored items may belong in any folder, so the
// whole view is refreshed.
void OnTrashRestoreResult(Json::Value& result, void* view) {
    if (Succeeded(failure_texts::kTrashRestore, result) && view) ViewOf(view)->Refresh(false);
}
