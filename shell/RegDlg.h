#pragma once
// The registration dialog: an e-mail account and a password typed twice, checked here before the
// service is asked; the service agreement must be accepted.

#include "duilib/UIlib.h"
#include "shell/AccountRequests.h"

#include <memory>
#include <string>

class RegDlg : public DuiLib::WindowImplBase {
public:
    DuiLib::LPCTSTR GetWindowClassName() const override { return L"reg"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"reg.xml"; }

    // False when the skin lacks one of the dialog's controls (the dialog is then unusable).
    bool IsComplete() const { return m_tip != nullptr; }
    // Shows `text` in the tip line.
    void ShowTip(const std::wstring& text);

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override;

private:
    void PressEnter();
    void Register();
    // The first local check the input fails, or null when it passes them all.
    const wchar_t* LocalCheckFailure() const;

    DuiLib::CEditUI* m_accountEdit = nullptr;
    DuiLib::CEditUI* m_pwdEdit = nullptr;
    DuiLib::CEditUI* m_confirmPwdEdit = nullptr;
    DuiLib::COptionUI* m_agreeOp = nullptr;
    DuiLib::CControlUI* m_regBtn = nullptr;
    DuiLib::CControlUI* m_tip = nullptr;
    // Registration replies reach this dialog until its close arrives.
    std::shared_ptr<const RegistrationReplies> m_replies;
};

// Runs the registration dialog modally, owned by `owner` (may be null); false when not created.
bool RunRegDialog(DuiLib::HWND owner);
// True while the registration dialog runs (the tray menu disables its entry then).
bool IsRegDialogOpen();
