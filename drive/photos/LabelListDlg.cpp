/*
 * Shows the tags as checkable rows in a modal window and writes the ids of the checked ones into
 * the caller's vector. InitWindow builds the rows and stores in each the index of its tag;
 * TakeCheckedTags reads those indices back just before the window closes with 1. Closing with 0
 * skips that step, so the caller's vector keeps what it held.
 */
#include "drive/photos/LabelListDlg.h"

using namespace DuiLib;

namespace {

constexpr std::int32_t kUngroupedTagId = -1;
constexpr DWORD kDialogStyle = WS_POPUP | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr wchar_t kCheckBoxAttribute[] =
    L"selectedimage=\"file='CheckBox.png'  source='13,0,26,13' dest='2,2,15,15'\" normalimage=\" "
    L"file='CheckBox.png'  source='0,0,13,13'  dest='2,2,15,15'\" ";

bool IsClickOn(const TNotifyUI& msg, const wchar_t* name) {
    return msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == name;
}

}  // namespace

UINT LabelListDlg::Choose(HWND owner, const Tags& tags, std::vector<std::int32_t>& chosen) {
    // The dialog keeps a reference to `chosen`, so the vector must outlive it; ShowModal returns
    // only once the dialog has ended.
    auto* dialog = new LabelListDlg(tags, chosen);
    if (!dialog->Create(owner, dialog->GetWindowClassName(), kDialogStyle, 0)) return 0;
    dialog->CenterWindow();
    return dialog->ShowModal();
}

void LabelListDlg::InitWindow() {
    m_list = static_cast<CTreeViewUI*>(m_PaintManager.FindControl(L"select_list"));
    if (!m_list) return;
    for (std::size_t index = 0; index < m_tags.size(); ++index) {
        if (m_tags[index].first == kUngroupedTagId) continue;
        auto* node = new CTreeNodeUI;
        m_list->Add(node);
        node->SetAttribute(L"checkboxattr", kCheckBoxAttribute);
        node->SetAttribute(L"horizattr", L"inset=\"0,5,0,5\"");  // the box centred in its row
        node->SetAttribute(L"itemattr", L"endellipsis=\"true\"");
        node->SetItemText(m_tags[index].second.c_str());
        // The index into m_tags, not the row number: with ids -1, 7, 9 the two rows carry 1 and 2.
        node->SetTag(index);
    }
}

void LabelListDlg::TakeCheckedTags() {
    // Cleared first, so ids from an earlier run never mix with this one.
    m_chosen.clear();
    if (!m_list) return;
    for (int i = 0; i < m_list->GetCount(); ++i) {
        auto* node = static_cast<CTreeNodeUI*>(m_list->GetItemAt(i)->GetInterface(L"TreeNode"));
        if (node && node->IsCheckBoxSelected()) m_chosen.push_back(m_tags.at(node->GetTag()).first);
    }
}

void LabelListDlg::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
        // A click on a row toggles its box; nodes outside the list are ignored.
        if (auto* node = static_cast<CTreeNodeUI*>(msg.pSender->GetInterface(L"TreeNode"));
            node && m_list && m_list->GetItemIndex(node) >= 0)
            node->CheckBoxSelected(!node->IsCheckBoxSelected());
        return;
    }
    if (IsClickOn(msg, L"ButtonOK")) {
        TakeCheckedTags();
        Close(1);
    } else if (IsClickOn(msg, L"ButtonClose") || IsClickOn(msg, L"ButtonCancel")) {
        Close(0);
    }
}

bool LabelListDlg::ResponseDefaultKeyEvent(WPARAM key) {
    if (key == VK_RETURN) {
        TakeCheckedTags();
        Close(1);
        return true;
    }
    if (key == VK_ESCAPE) {
        Close(0);
        return true;
    }
    return false;
}
