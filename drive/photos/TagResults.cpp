// The results of the photo view's tag operations: create, delete, tag and untag photos.
#include "client/reply_fields.h"
#include "client/ui_reply.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "drive/DriveResults.h"
#include "drive/FailureTexts.h"
#include "drive/ListedItem.h"
#include "drive/ReplyCode.h"
#include "drive/ops/OpContext.h"

#include <algorithm>
#include <iostream>

namespace {

// A debugging trace of the replies that change the tags.
void Trace(const Json::Value& result) { std::cout << result.toStyledString() << std::flush; }

// The back link is set before the move, because `child` is empty afterwards.
void Prepend(TMYFILEINFO& parent, std::shared_ptr<TMYFILEINFO> child) {
    child->parent = &parent;
    parent.children.insert(parent.children.begin(), std::move(child));
}

}  // namespace

void OnTagCreateResult(Json::Value& result, void* context) {
    const auto op = TakeContext<FileOpContext>(context);
    // Evaluated before the early return, so the reply is judged even when the view is gone.
    const bool created = Succeeded(failure_texts::kTagCreate, result);
    if (!op || !op->view) return;
    IDiskView& view = *op->view;
    TMYFILEINFO* item = LiveItemOf(*op);
    // Kept alive until the end: removing the node frees the placeholder.
    const std::shared_ptr<TMYFILEINFO> held = item ? item->weak_from_this().lock() : nullptr;
    if (item) {
        if (created) {
            // The typed name and the service's id replace the placeholder's values first, so the
            // entry put into TagList below copies the final pair.
            if (auto name = EditTextOf(*op)) item->name = std::move(*name);
            if (auto id = Int32Of(MemberOf(result, "tag_id"))) item->id = *id;
            if (item->parent && held) Prepend(*item->parent, held);
            TagList().insert(TagList().begin(), {item->id, item->name});
            view.LeaveEdit(op->element, LiveEditOf(*op));
        } else {
            // A refused tag has not been added to its parent or to TagList here, so only its
            // element has to go.
            view.RemoveElement(op->element);
        }
    }
    // Reached on success, on refusal and when the item is gone, so the edit ends in each case.
    view.EndEdit();
    if (created && item && item->parent) {
        view.RefreshTreeNode(item->parent->treeNode);
        view.ShowFolder(*item->parent);
    }
    view.EnableNewButton();
}

void OnTagDeleteResult(Json::Value& result, void* context) {
    // Traced before the success test, so refused deletions show up too.
    Trace(result);
    const auto op = TakeContext<FileOpContext>(context);
    if (!Succeeded(failure_texts::kTagDelete, result) || !op || !op->view) return;
    IDiskView& view = *op->view;
    TMYFILEINFO* tag = LiveItemOf(*op);
    if (!tag) return;
    // Detach may drop the last other reference; this one keeps the tag alive while its id is read
    // below.
    const std::shared_ptr<TMYFILEINFO> held = tag->weak_from_this().lock();
    TMYFILEINFO* root = view.RootItem();
    if (root) root->Detach(tag);
    std::erase_if(TagList(), [id = tag->id](const auto& pair) { return pair.first == id; });
    view.RemoveElement(op->element);
    // The deleted tag's node can no longer be the selected one, so the selection moves to the
    // root.
    if (root) view.SelectTreeNode(root->treeNode, false);
}

void OnTagFileAddResult(Json::Value& result, void*) {
    if (Succeeded(failure_texts::kTagFileAdd, result)) NotifyDrive(kUiNoticeSuccess, L"添加照片标签成功");
}

void OnTagFileDelResult(Json::Value& result, void* context) {
    Trace(result);
    const auto op = TakeContext<FileOpContext>(context);
    if (!Succeeded(failure_texts::kTagFileDel, result) || !op || !op->view) return;
    // Reloads the tag's folder, since its photos have changed; if the tag is gone meanwhile, there
    // is nothing to refresh.
    if (TMYFILEINFO* tag = LiveItemOf(*op)) RefreshFolder(*op->view, *tag);
}
