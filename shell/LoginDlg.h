#pragma once
// The login dialog: account (typed or chosen from the remembered ones), password, the two login
// choices of section LOGIN, and the way to the registration dialog and the password recovery page.

#include "duilib/UIlib.h"
#include "shell/AccountRequests.h"
#include "shell/LoginHost.h"

#include <memory>
#include <string>

class LoginDlg : public DuiLib::WindowImplBase {
public:
    // `mode` 0 signs in automatically when asked to; mode 1 (after a logout) never does.
    LoginDlg(ILoginHost& host, int mode) : m_host(host), m_mode(mode) {}

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"login"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"login.xml"; }

    // False when the skin lacks one of the dialog's controls (the dialog is then unusable).
    bool IsComplete() const { return m_tip != nullptr; }
    // Shows `text` in the tip line.
    void ShowTip(const std::wstring& text);
    // Hides the tip line, or shows the warning about an unencrypted service address.
    void ClearTip();

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override;
    void OnFinalMessage(DuiLib::HWND hWnd) override;

private:
    // A login succeeded: the host shows the account and the dialog closes.
    void FinishLogin(const std::wstring& account);
    void FillAccounts();
    void ClickLogin();
    void Login();
    void OnAccountChosen();
    void OnAutoLoginChanged();
    // Keeps the choices and the remembered accounts; runs once, when the close arrives.
    void OnClosing();

    ILoginHost& m_host;
    const int m_mode;
    bool m_rememberPassword = false;
    bool m_autoLogin = false;
    bool m_closing = false;
    bool m_signedIn = false;         // this dialog's login succeeded; its close is on the way
    std::wstring m_emptyAccountTip;  // the tip line's text in the layout
    // Login replies reach this dialog until its close arrives.
    std::shared_ptr<const LoginReplies> m_replies;

    DuiLib::CEditUI* m_accountEdit = nullptr;
    DuiLib::CEditUI* m_pwdEdit = nullptr;
    DuiLib::CComboUI* m_accountCombo = nullptr;
    DuiLib::COptionUI* m_autoLoginOp = nullptr;
    DuiLib::COptionUI* m_remLoginOp = nullptr;
    DuiLib::CControlUI* m_loginBtn = nullptr;
    DuiLib::CControlUI* m_tip = nullptr;
};

// Runs the login dialog in `mode` (0: start-up and account menu; 1: after a logout) modally, owned by
// no window; false when it could not be created. `host` serves the close button (exit sequence),
// the login button while signed in (logout) and a successful login (show the account).
bool RunLoginDialog(ILoginHost& host, int mode);
// The open login dialog, or null (the main window closes it when the program exits).
LoginDlg* ActiveLoginDialog();
