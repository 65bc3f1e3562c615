/*
 * Decides which toolbar buttons and context menu entries are available, from the folder's kind,
 * the selection and the pending operation. It touches no controls: both functions return plain
 * data for the caller to apply. Toolbar settings are built in two steps, first those of the
 * folder, then those of the selection.
 */
#include "drive/SelectionRules.h"

#include "drive/DiskViewState.h"

namespace {

// Paste depends solely on a pending copy or cut, not on the current selection.
bool CanPaste(int pendingOperation) { return pendingOperation == kPendingCopy || pendingOperation == kPendingCut; }

bool IsRecycleBin(std::uint8_t kind) { return kind == kSpaceOwnTrash || kind == kSpaceSharedTrash; }
bool IsPhotoKind(std::uint8_t kind) { return kind == kSpacePhotoTag || kind == kSpacePhotoTime; }
bool IsFolderKind(std::uint8_t kind) { return kind == kSpaceOwnFolder || kind == kSpaceSharedFolder; }

void Show(std::vector<ToolbarSetting>& out, std::wstring_view suffix, bool on) {
    out.push_back({suffix, ToolbarSetting::kVisible, on});
}
void Enable(std::vector<ToolbarSetting>& out, std::wstring_view suffix, bool on) {
    out.push_back({suffix, ToolbarSetting::kEnabled, on});
}

// The public and private groups get the same value; folder buttons and recycle buttons are
// switched separately.
void ShowGroups(std::vector<ToolbarSetting>& out, bool folderGroups, bool recycleGroups) {
    Show(out, L"PublicDiskButtonGroup", folderGroups);
    Show(out, L"PrivateDiskButtonGroup", folderGroups);
    Show(out, L"PublicRecycleButtonGroup", recycleGroups);
    Show(out, L"PrivateRecycleButtonGroup", recycleGroups);
}

}  // namespace

std::vector<ToolbarSetting> ToolbarSettings(const SelectionContext& context) {
    std::vector<ToolbarSetting> out;
    const std::uint8_t kind = context.folderKind;
    // Photo folders get the normal disk groups and no entries for the recycle groups, clear or
    // restore.
    if (IsPhotoKind(kind)) {
        Show(out, L"PublicDiskButtonGroup", true);
        Show(out, L"PrivateDiskButtonGroup", true);
        Enable(out, L"ButtonAddFile", false);
        Enable(out, L"ButtonRemoveFile", false);
    } else if (IsRecycleBin(kind) || IsFolderKind(kind)) {
        ShowGroups(out, !IsRecycleBin(kind), IsRecycleBin(kind));
        // Clear and restore follow the folder's contents, so they are enabled in a filled trash
        // even with nothing selected.
        Enable(out, L"ButtonClear", context.folderHasChildren);
        Enable(out, L"ButtonRestore", context.folderHasChildren);
    }

    const SelectionSummary& s = context.selection;
    const bool any = s.count > 0;
    Enable(out, L"ButtonPaste", CanPaste(context.pendingOperation));
    Enable(out, L"ButtonShare", s.OneFolder());
    Enable(out, L"ButtonDownload", s.OneFile());
    Enable(out, L"ButtonSaveAt", s.oneFileWithImageCopy);
    // For a photo folder this is a second entry for the same button, after the false one above.
    // The settings must be applied in order for the selection to have the last word.
    Enable(out, L"ButtonAddFile", any && s.firstIsFile);
    // Removing a file from a tag makes sense in the tag style alone, so a selected file is not
    // enough here.
    Enable(out, L"ButtonRemoveFile", any && s.firstIsFile && context.tagStyle);
    for (std::wstring_view suffix : {L"ButtonCopy", L"ButtonCut", L"ButtonDelete", L"ButtonRealDelete"})
        Enable(out, suffix, any);
    return out;
}

std::optional<ContextMenuPlan> ContextMenuFor(const SelectionContext& context) {
    const SelectionSummary& s = context.selection;
    const bool any = s.count > 0;
    // Tested before the folder kind, so a photo view gets this menu whatever kind of folder is
    // open.
    if (context.photoView) {
        return ContextMenuPlan{L"photo_rbutton_menu.xml",
                               {{L"photo_rbutton_download", s.OneFile()},
                                {L"photo_rbutton_saveAs", s.oneFileWithImageCopy},
                                {L"photo_rbutton_addTagFile", any && s.firstIsFile},
                                {L"photo_rbutton_deleteTagFile", any && s.firstIsFile && context.tagStyle}}};
    }
    // Upload is offered even with an empty selection, while copy, cut and delete need at least one
    // item.
    if (IsFolderKind(context.folderKind)) {
        return ContextMenuPlan{
            L"netDisk_rbutton_menu.xml",
            {{L"netDisk_rbutton_upload", true},
             {L"netDisk_rbutton_newfoler", !context.editInProgress},
             {L"netDisk_rbutton_paste", CanPaste(context.pendingOperation)},
             {L"netDisk_rbutton_rename", s.count == 1 && context.ownSpace && !context.editInProgress},
             {L"netDisk_rbutton_share", s.OneFolder()},
             {L"netDisk_rbutton_download", s.OneFile()},
             {L"netDisk_rbutton_copy", any},
             {L"netDisk_rbutton_cut", any},
             {L"netDisk_rbutton_delete", any}}};
    }
    // Here clearing looks at the folder's children, but restoring and deleting act on the
    // selection, unlike the toolbar's restore button.
    if (IsRecycleBin(context.folderKind)) {
        return ContextMenuPlan{L"netDisk_recycle_rbutton_menu.xml",
                               {{L"netDisk_rbutton_recycle_clear", context.folderHasChildren},
                                {L"netDisk_rbutton_recycle_reduct", any},
                                {L"netDisk_rbutton_recycle_delete", any}}};
    }
    // Any remaining kind outside the photo view has no menu, and the caller must handle the empty
    // result.
    return std::nullopt;
}
