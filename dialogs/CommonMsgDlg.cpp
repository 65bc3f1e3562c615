/*
 * Runs a message dialog whose title, icon and Cancel button follow the kind and flag given to
 * Show. InitWindow applies both before the base class initialises, and clicks and keys end in
 * Close with 1 or 0.
 */
#include "dialogs/CommonMsgDlg.h"

using namespace DuiLib;

UINT CCommonMsgDlg::Show(HWND owner, int kind, const std::wstring& text, bool showCancel) {
    return (new CCommonMsgDlg(kind, showCancel))->Run(owner, text);
}

void CCommonMsgDlg::InitWindow() {
    if (CControlUI* cancel = m_PaintManager.FindControl(L"ButtonCancel")) cancel->SetVisible(m_showCancel);
    switch (m_kind) {
        case kNotice:
            ShowTitle(L"-提示", common_dialog_icons::kNotice);
            break;
        case kDone:
            ShowTitle(L"-完成", common_dialog_icons::kDone);
            break;
        case kWarning:
            ShowTitle(L"-警告", common_dialog_icons::kWarning);
            break;
        // An unlisted kind, 0 for example, still opens, with no title suffix.
        default:
            ShowTitle(L"", common_dialog_icons::kOther);
            break;
    }
    CCommonDialog::InitWindow();
}

void CCommonMsgDlg::Notify(TNotifyUI& msg) {
    if (IsClickOn(msg, L"ButtonOK"))
        Close(1);
    else if (IsClickOn(msg, L"ButtonClose") || IsClickOn(msg, L"ButtonCancel"))
        Close(0);
}

bool CCommonMsgDlg::ResponseDefaultKeyEvent(WPARAM key) {
    if (key == VK_RETURN) {
        // Return takes the same path as a click on OK, through Notify, while Escape closes
        // directly and so works with Cancel hidden.
        PostClick(L"ButtonOK");
        return true;
    }
    if (key == VK_ESCAPE) {
        Close(0);
        return true;
    }
    return false;
}
