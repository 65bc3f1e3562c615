/*
 * Asks a yes/no question; clicks and keys both end in Notify, which closes with 1 or 0.
 */
#include "dialogs/ConfirmDlg.h"

using namespace DuiLib;

UINT CConfirmDlg::Ask(HWND owner, const std::wstring& question) { return (new CConfirmDlg)->Run(owner, question); }

void CConfirmDlg::InitWindow() {
    ShowTitle(L"--请确认", common_dialog_icons::kWarning);
    CCommonDialog::InitWindow();
}

void CConfirmDlg::Notify(TNotifyUI& msg) {
    if (IsClickOn(msg, L"ButtonYES"))
        Close(1);
    else if (IsClickOn(msg, L"ButtonNO"))
        Close(0);
}

bool CConfirmDlg::ResponseDefaultKeyEvent(WPARAM key) {
    if (key == VK_RETURN) {
        PostClick(L"ButtonYES");
        return true;
    }
    if (key == VK_ESCAPE) {
        // Posts the click instead of closing here, so Notify stays the one place that sets the
        // result.
        PostClick(L"ButtonNO");
        return true;
    }
    return false;
}
