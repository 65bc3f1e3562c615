#include "dialogs/CommonDialog.h"

using namespace DuiLib;

namespace {

// Every common dialog is a bordered popup; the toolkit makes all windows frameless and draws the
// border from the skin, so only the kind of window matters here.
constexpr DWORD kDialogStyle = WS_POPUP | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

UINT CCommonDialog::Run(HWND owner, const std::wstring& text) {
    if (!Create(owner, GetWindowClassName(), kDialogStyle, 0)) return 0;
    if (CControlUI* message = m_PaintManager.FindControl(L"MsgText")) message->SetText(text);
    CenterWindow();
    return ShowModal();
}

void CCommonDialog::InitWindow() { CenterWindow(); }

void CCommonDialog::ShowTitle(const wchar_t* title, const wchar_t* iconAttribute) {
    if (CControlUI* caption = m_PaintManager.FindControl(L"TitleName")) caption->SetText(title);
    if (CControlUI* icon = m_PaintManager.FindControl(L"MsgImg")) icon->SetAttribute(L"bkimage", iconAttribute);
}

void CCommonDialog::PostClick(const wchar_t* buttonName) {
    if (CControlUI* button = m_PaintManager.FindControl(buttonName))
        m_PaintManager.SendNotify(button, DUI_MSGTYPE_CLICK, 0, 0, true);
}

bool CCommonDialog::IsClickOn(const TNotifyUI& msg, const wchar_t* name) {
    return msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == name;
}
