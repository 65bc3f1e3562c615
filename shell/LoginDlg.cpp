/*
 * Runs the login dialog from creation to close. InitWindow finds the controls, restores the saved
 * choices and fills the account list; Notify turns the user's input into actions, and Login sends
 * the request. The reply comes back through m_replies, either as a tip or as FinishLogin, which
 * closes the dialog. OnClosing then saves the choices and cuts off later replies. A null m_tip
 * marks a dialog whose layout is incomplete.
 */
#include "shell/LoginDlg.h"

#include "client/cleartext_address.h"
#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "platform/desktop/shell_open.h"
#include "platform/product_links.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "shell/DialogSupport.h"
#include "shell/RegDlg.h"
#include "shell/RememberedAccounts.h"

using namespace DuiLib;
using dialog_support::IsFrom;

namespace {

// Set by InitWindow and cleared when the dialog closes; it does not own the dialog.
LoginDlg* activeLoginDialog = nullptr;

CSettingsFile AppSettings() { return CSettingsFile(ToLocalPath(LocalPaths::GetAppSettingsFile())); }

}  // namespace

LoginDlg* ActiveLoginDialog() { return activeLoginDialog; }

bool RunLoginDialog(ILoginHost& host, int mode) {
    auto* dialog = new LoginDlg(host, mode);
    // A window whose skin does not build is gone (and the object with it) when Create fails.
    if (!dialog->Create(nullptr, L"login", dialog_support::kDialogStyle, 0)) return false;
    if (!dialog->IsComplete()) {
        // This close saves nothing: with m_tip null, OnClosing returns at once, so the default
        // choices do not overwrite the stored ones.
        dialog->Close(IDCANCEL);
        return false;
    }
    dialog->CenterWindow();
    dialog->ShowModal();
    return true;
}

void LoginDlg::InitWindow() {
    activeLoginDialog = this;
    m_accountEdit = FindControlAs<CEditUI>(m_PaintManager, L"accountEdit", L"Edit");
    m_pwdEdit = FindControlAs<CEditUI>(m_PaintManager, L"pwdEdit", L"Edit");
    m_accountCombo = FindControlAs<CComboUI>(m_PaintManager, L"accountCombo", L"Combo");
    m_autoLoginOp = FindControlAs<COptionUI>(m_PaintManager, L"autoLoginOp", L"Option");
    m_remLoginOp = FindControlAs<COptionUI>(m_PaintManager, L"remLoginOp", L"Option");
    m_loginBtn = m_PaintManager.FindControl(L"loginBtn");
    m_tip = m_PaintManager.FindControl(L"lbllogintip");
    if (!m_accountEdit || !m_pwdEdit || !m_accountCombo || !m_autoLoginOp || !m_remLoginOp || !m_loginBtn || !m_tip) {
        qWarning("login.xml lacks a control of the login dialog");
        // Cleared even if the tip line itself was found, because IsComplete, ShowTip and OnClosing
        // judge the whole dialog by this pointer.
        m_tip = nullptr;
        return;
    }
    // The callbacks hold a bare `this`, so they must not outlive the dialog: requests get only a
    // weak pointer, and OnClosing drops this one.
    m_replies = std::make_shared<const LoginReplies>(
        LoginReplies{[this](const std::wstring& text) { ShowTip(text); },
                     [this](const std::wstring& account) { FinishLogin(account); }});
    // Must be read before ClearTip, which may replace the layout's text with the warning about the
    // address.
    m_emptyAccountTip = m_tip->GetText();
    ClearTip();
    FillAccounts();

    // The options have to be set before an account is selected below, since OnAccountChosen reads
    // them to decide whether to fill in the password and sign in.
    const settings::LoginSettings choices = settings::ReadLoginSettings(AppSettings());
    m_rememberPassword = choices.rememberPassword;
    m_autoLogin = choices.autoLogin;
    m_remLoginOp->Selected(m_rememberPassword, false);
    m_autoLoginOp->Selected(m_autoLogin, false);

    if (m_accountCombo->GetCount() > 0) {
        m_accountCombo->SelectItem(0);  // may sign in at once
        m_loginBtn->SetFocus();
    } else {
        m_accountEdit->SetFocus();
    }
}

void LoginDlg::FillAccounts() {
    const auto& entries = TheRememberedAccounts().Entries();
    // Goes from the last entry to the first: entries A, B, C are listed as C, B, A, so
    // InitWindow's SelectItem(0) picks C.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        auto* item = new CListLabelElementUI;
        item->SetText(entry->account);
        m_accountCombo->Add(item);
    }
}

void LoginDlg::ClearTip() {
    // While the password would travel readable, the line keeps saying so.
    if (IsPlainHttpToRemoteHost(MarletClient::Config.GetServerUrl()))
        ShowTip(L"注意：服务器地址未加密（http），密码和登录信息可能被网络上的他人看到");
    else
        m_tip->SetVisible(false);
}

void LoginDlg::ShowTip(const std::wstring& text) {
    if (!m_tip) return;
    m_tip->SetText(text);
    m_tip->SetVisible(true);
}

void LoginDlg::FinishLogin(const std::wstring& account) {
    m_signedIn = true;
    m_host.ShowSignedInAccount(account);
    Close(IDOK);
}

void LoginDlg::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_RETURN) {
        ClickLogin();
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"closeBtn")) {
        // The dialog does not close itself here; it leaves the exit to the host.
        m_host.RequestExit();
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"minBtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"loginBtn")) {
        Login();
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"regBtn")) {
        if (!RunRegDialog(GetHWND())) Close(IDCANCEL);
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"findPwdBtn")) {
        platform::OpenWebAddress(QString::fromStdString(platform::LoadProductLinks().webPage));
    } else if (IsFrom(msg, DUI_MSGTYPE_SELECTCHANGED, L"autoLoginOp")) {
        OnAutoLoginChanged();
    } else if (IsFrom(msg, DUI_MSGTYPE_SELECTCHANGED, L"remLoginOp")) {
        m_rememberPassword = m_remLoginOp->IsSelected();
    } else if (IsFrom(msg, DUI_MSGTYPE_ITEMSELECT, L"accountCombo")) {
        OnAccountChosen();
    }
}

bool LoginDlg::ResponseDefaultKeyEvent(WPARAM key) {
    if (key != VK_RETURN) return false;
    ClickLogin();
    return true;
}

// Return and the automatic login come through here. The click is queued, so Login may run after a
// reply has already signed the user in, which its first check covers.
void LoginDlg::ClickLogin() { dialog_support::PostClick(m_PaintManager, m_loginBtn); }

void LoginDlg::Login() {
    // A click that waited behind this dialog's own successful login is no request to log out.
    if (m_signedIn) return;
    if (m_accountEdit->GetText().empty()) {
        ShowTip(m_emptyAccountTip);
        return;
    }
    ClearTip();
    if (LocalPaths::IsSignedIn()) {
        m_host.RequestLogout();
        return;
    }
    // The choice is passed by value, so changing the option while the request is under way does
    // not affect this login.
    RequestLogin(m_accountEdit->GetText(), m_pwdEdit->GetText(), m_rememberPassword, m_replies);
}

void LoginDlg::OnAccountChosen() {
    CControlUI* item = m_accountCombo->GetItemAt(m_accountCombo->GetCurSel());
    // No item is found when nothing is selected, and the edits then keep what was typed.
    if (!item) return;
    const std::wstring account = item->GetText();
    m_accountEdit->SetText(account);
    if (!m_remLoginOp->IsSelected()) return;
    m_pwdEdit->SetText(TheRememberedAccounts().PasswordOf(account));
    // With both options on in mode 0, selecting the first account in InitWindow is enough to sign
    // in. In mode 1 the password is filled in, but the user has to press the button.
    if (m_autoLoginOp->IsSelected() && m_mode == 0) ClickLogin();
}

void LoginDlg::OnAutoLoginChanged() {
    m_autoLogin = m_autoLoginOp->IsSelected();
    if (!m_autoLogin) return;
    // Automatic login needs a stored password, so switching it on switches remembering on as well.
    // The member is set directly and does not depend on a notification from the other option.
    m_rememberPassword = true;
    m_remLoginOp->Selected(true, false);
}

LRESULT LoginDlg::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Runs before the base class handles the close, while the dialog's members can still be used.
    if (msg == WM_CLOSE) OnClosing();
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

void LoginDlg::OnClosing() {
    // Stops a second WM_CLOSE from saving again, and an incomplete dialog from saving at all.
    if (m_closing || !m_tip) return;
    m_closing = true;
    settings::WriteLoginSettings(AppSettings(), {m_rememberPassword, m_autoLogin});
    RememberedAccounts& accounts = TheRememberedAccounts();
    if (m_rememberPassword) {
        // A dialog closed without a login leaves the file as it was, and so does a login that
        // changed nothing in the list.
        if (LocalPaths::IsSignedIn() && accounts.IsChanged()) SaveRememberedAccounts();
    } else {
        // Not remembering any more: no password stays, in the list or in the file.
        accounts.ForgetPasswords();
        if (accounts.FileHoldsPasswords()) SaveRememberedAccounts();
    }
    // From here on a late reply can no longer lock the callbacks, so it shows no tip and closes
    // nothing; a late success still updates the remembered accounts.
    m_replies.reset();
    activeLoginDialog = nullptr;
}

void LoginDlg::OnFinalMessage(HWND hWnd) {
    // Needed for an incomplete dialog, where OnClosing returns before clearing the pointer. The
    // comparison keeps the pointer of another dialog opened in the meantime.
    if (activeLoginDialog == this) activeLoginDialog = nullptr;
    WindowImplBase::OnFinalMessage(hWnd);
}
