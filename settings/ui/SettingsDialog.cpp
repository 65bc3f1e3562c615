#include "settings/ui/SettingsDialog.h"

using namespace DuiLib;

namespace settings_ui {
namespace {

// The dialog's headers run personal, download, common; its item "男" is the second.
constexpr HostTraits kDialogTraits{2, 1, 1, false, true};

// A frameless popup: the skin draws the border and the caption band.
constexpr DWORD kDialogStyle = WS_POPUP | WS_SYSMENU | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

bool settingsDialogOpen = false;

}  // namespace

bool IsSettingsDialogOpen() { return settingsDialogOpen; }

bool CSettingsDialog::Run(HWND owner, ISettingsServices& services) {
    auto* dialog = new CSettingsDialog(services);
    // A window whose skin does not build is gone (and the object with it) when Create fails.
    if (!dialog->Create(owner, L"MySettings", kDialogStyle, 0)) return false;
    if (!dialog->m_bound) {
        dialog->Close(IDCANCEL);
        return false;
    }
    dialog->CenterWindow();
    settingsDialogOpen = true;
    dialog->ShowModal();
    return true;
}

CSettingsDialog::CSettingsDialog(ISettingsServices& services) : m_form(services, kDialogTraits) {}

void CSettingsDialog::InitWindow() {
    m_bound = m_form.Bind(m_PaintManager) && m_PaintManager.FindControl(L"ButtonClose");
    if (m_bound) m_form.SyncCompanions();
}

void CSettingsDialog::Notify(TNotifyUI& msg) {
    if (!m_bound) return;
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        m_form.Load();
    } else if (IsFrom(msg, DUI_MSGTYPE_SETFOCUS, L"settings_default_dir_Op")) {
        m_form.ShowDefaultFolder();
    } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
        OnClick(msg.pSender->GetName());
    } else {
        m_form.HandleSelection(msg);
    }
}

void CSettingsDialog::OnClick(const std::wstring& name) {
    if (name == L"person_ButtonApply" || name == L"person_ButtonOK") {
        m_form.ApplyPersonal();
        if (name == L"person_ButtonOK") Close(IDOK);
    } else if (name == L"common_ButtonApply" || name == L"common_ButtonOK") {
        m_form.ApplyCommon();
        if (name == L"common_ButtonOK") Close(IDOK);
    } else if (name == L"download_ButtonApply" || name == L"download_ButtonOK") {
        // A refused folder keeps the dialog open, so the user can mend it.
        if (m_form.ApplyDownload() && name == L"download_ButtonOK") Close(IDOK);
    } else if (name == L"person_ButtonCancel" || name == L"common_ButtonCancel" || name == L"download_ButtonCancel" ||
               name == L"ButtonClose") {
        Close(IDCANCEL);
    } else if (name == L"ButtonClearCache") {
        m_form.ClearCache(GetHWND());
    } else if (name == L"ButtonSelectDir") {
        m_form.ChooseFolder(GetHWND());
    }
}

bool CSettingsDialog::ResponseDefaultKeyEvent(WPARAM key) {
    if (key != VK_ESCAPE) return false;
    Close(0);
    return true;
}

LRESULT CSettingsDialog::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (msg == WM_CLOSE) settingsDialogOpen = false;
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

void CSettingsDialog::OnFinalMessage(HWND hWnd) {
    settingsDialogOpen = false;
    WindowImplBase::OnFinalMessage(hWnd);
}

}  // namespace settings_ui
