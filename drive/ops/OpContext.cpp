/*
 * Turns the raw pointers in a request context back into usable elements and bundles the steps that
 * start a folder over. A reply may arrive after its element is gone, so the view is asked with
 * IsLiveElement before a pointer is dereferenced.
 */
#include "drive/ops/OpContext.h"

#include "duilib/UIControl.h"

TMYFILEINFO* LiveItemOf(const FileOpContext& context) {
    if (!context.view || !context.element || !context.view->IsLiveElement(context.element)) return nullptr;
    return ItemOfTag(context.element->GetTag());
}

DuiLib::CControlUI* LiveEditOf(const FileOpContext& context) {
    if (!context.view || !context.editControl || !context.view->IsLiveElement(context.editControl)) return nullptr;
    return context.editControl;
}

std::optional<std::wstring> EditTextOf(const FileOpContext& context) {
    if (DuiLib::CControlUI* edit = LiveEditOf(context)) return std::wstring(edit->GetText());
    return std::nullopt;
}

void RefreshFolder(IDiskView& view, TMYFILEINFO& folder) {
    view.ResetFolder(folder);
    view.RefreshTreeNode(folder.treeNode);
    view.ShowFolder(folder);
}

void RefreshTrash(IDiskView& view) {
    if (TMYFILEINFO* trash = view.TrashItem()) RefreshFolder(view, *trash);
}

void ResetTrash(IDiskView& view) {
    // Only resets; unlike RefreshTrash it leaves the tree node and the display alone.
    if (TMYFILEINFO* trash = view.TrashItem()) view.ResetFolder(*trash);
}
