// The photo page's tag operations: creating and deleting a tag, tagging the selected photos
// through the tag chooser and untagging them from the selected tag.
#include "dialogs/ConfirmDlg.h"
#include "drive/DriveDelivery.h"
#include "drive/DriveRequests.h"
#include "drive/ops/FreeNames.h"
#include "drive/photos/LabelListDlg.h"
#include "drive/photos/PhotoView.h"

using namespace DuiLib;

namespace {

constexpr std::int32_t kUngroupedTagId = -1;

constexpr wchar_t kNewTagButton[] = L"ButtonNewTag";

}  // namespace

void CPhotoDiskWnd::EnableNewButton() {
    if (CControlUI* button = Controls().ControlBySuffix(kNewTagButton)) button->SetEnabled(true);
}

void CPhotoDiskWnd::NewTag() {
    TMYFILEINFO* album = RootItem();
    if (Edit().IsEditing() || !IsTagStyle() || !album || !album->treeNode) return;
    if (CControlUI* button = Controls().ControlBySuffix(kNewTagButton)) button->SetEnabled(false);
    m_tagPlaceholder = std::make_shared<TMYFILEINFO>();
    m_tagPlaceholder->mime = L"directory";
    m_tagPlaceholder->name = ProposeTagName(*album);
    m_tagPlaceholder->parentId = album->id;
    m_tagPlaceholder->parent = album;
    m_tagPlaceholder->kind = kSpacePhotoTag;
    m_tagPlaceholder->total = 0;
    m_tagPlaceholder->loaded = 0;
    CTreeNodeUI* node = Tree().InsertFirstChild(album->treeNode, *m_tagPlaceholder, false);
    if (node) CDiskTree::Select(node);
    if (!node || !Edit().BeginTreeEdit(node, true)) {
        RemoveElement(node);
        EnableNewButton();
    }
}

void CPhotoDiskWnd::DeleteTag(HWND owner) {
    // While a new tag is named or being made the selected node is that tag, which the service
    // does not know yet.
    if (Edit().IsEditing()) return;
    if (CConfirmDlg::Ask(owner, L"是否要删除选定标签？") != 1) return;
    CTreeNodeUI* node = SelectedTreeNode();
    TMYFILEINFO* tag = ItemOfControl(node);
    if (!tag || tag == RootItem()) return;
    if (tag->id == kUngroupedTagId) {
        NotifyDrive(kUiNoticeFailure, L"无法删除系统标签!");
        return;
    }
    auto context = std::make_unique<FileOpContext>();
    context->view = this;
    context->element = node;
    RequestPhotoTagDel(tag->id, std::move(context));
}

void CPhotoDiskWnd::AddTagToPhotos(HWND owner) {
    const std::vector<std::int32_t> photoIds = SelectedPhotoIds();
    if (photoIds.empty()) return;
    if (LabelListDlg::Choose(owner, TagList(), m_chosenTagIds) != 1 || m_chosenTagIds.empty()) return;
    // Each chosen tag lists its photos afresh when next shown.
    for (const std::int32_t tagId : m_chosenTagIds) MarkStale(tagId);
    RequestPhotoTagFileAdd(photoIds, m_chosenTagIds, this);
}

void CPhotoDiskWnd::RemoveTagFromPhotos() {
    CTreeNodeUI* node = SelectedTreeNode();
    const TMYFILEINFO* tag = ItemOfControl(node);
    const std::vector<std::int32_t> photoIds = SelectedPhotoIds();
    if (!tag || photoIds.empty()) return;
    auto context = std::make_unique<FileOpContext>();
    context->view = this;
    context->element = node;
    RequestPhotoTagFileDel(photoIds, {tag->id}, std::move(context));
}
