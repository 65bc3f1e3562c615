/*
 * Runs the registration form as a modal dialog. InitWindow binds the skin's controls, Notify and
 * the key handler turn input into actions, and Register sends the request only after the local
 * checks pass. The result comes back through the callbacks in m_replies, which either show a text
 * in the tip line or close the dialog with IDOK. m_tip doubles as the sign of a complete skin, so
 * it is set only after every control was found.
 */
#include "shell/RegDlg.h"

#include "platform/desktop/shell_open.h"
#include "platform/product_links.h"
#include "shell/DialogSupport.h"

using namespace DuiLib;
using dialog_support::IsFrom;

namespace {

bool regDialogOpen = false;

// Passwords must be longer than this many characters.
constexpr std::size_t kShortestRefusedPasswordLength = 7;

}  // namespace

bool IsRegDialogOpen() { return regDialogOpen; }

bool RunRegDialog(HWND owner) {
    auto* dialog = new RegDlg;
    if (!dialog->Create(owner, L"reg", dialog_support::kDialogStyle, 0)) return false;
    // InitWindow returns nothing, so a skin with missing controls is noticed here, before the
    // modal loop starts.
    if (!dialog->IsComplete()) {
        dialog->Close(IDCANCEL);
        return false;
    }
    dialog->CenterWindow();
    // ShowModal comes back only when the dialog has ended, so the flag spans the modal run and a
    // failed creation never sets it.
    regDialogOpen = true;
    dialog->ShowModal();
    regDialogOpen = false;
    return true;
}

void RegDlg::InitWindow() {
    m_accountEdit = FindControlAs<CEditUI>(m_PaintManager, L"accountEdit", L"Edit");
    m_pwdEdit = FindControlAs<CEditUI>(m_PaintManager, L"pwdEdit", L"Edit");
    m_confirmPwdEdit = FindControlAs<CEditUI>(m_PaintManager, L"confirmPwdEdit", L"Edit");
    m_agreeOp = FindControlAs<COptionUI>(m_PaintManager, L"agreeOp", L"Option");
    m_regBtn = m_PaintManager.FindControl(L"regBtn");
    CControlUI* tip = m_PaintManager.FindControl(L"lbllogintip");
    if (!m_accountEdit || !m_pwdEdit || !m_confirmPwdEdit || !m_agreeOp || !m_regBtn || !tip) {
        qWarning("reg.xml lacks a control of the registration dialog");
        return;
    }
    m_tip = tip;
    // Both callbacks capture this, so they must not outlive the dialog's use; HandleCustomMessage
    // lets go of them on WM_CLOSE.
    m_replies = std::make_shared<const RegistrationReplies>(
        RegistrationReplies{[this](const std::wstring& text) { ShowTip(text); }, [this] { Close(IDOK); }});
    m_tip->SetVisible(false);
    m_accountEdit->SetFocus();
    m_agreeOp->Selected(true, false);
    // Starts the button in step with the option; afterwards the select-changed branch of Notify
    // keeps it so.
    m_regBtn->SetEnabled(m_agreeOp->IsSelected());
}

void RegDlg::ShowTip(const std::wstring& text) {
    if (!m_tip) return;
    m_tip->SetText(text);
    m_tip->SetVisible(true);
}

void RegDlg::Notify(TNotifyUI& msg) {
    if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"closeBtn") || IsFrom(msg, DUI_MSGTYPE_CLICK, L"loginBtn")) {
        Close(IDCANCEL);
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"minBtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"agreeOp")) {
        platform::OpenWebAddress(QString::fromStdString(platform::LoadProductLinks().agreementPage));
    } else if (IsFrom(msg, DUI_MSGTYPE_SELECTCHANGED, L"agreeOp")) {
        m_regBtn->SetEnabled(m_agreeOp->IsSelected());
    } else if (IsFrom(msg, DUI_MSGTYPE_CLICK, L"regBtn")) {
        Register();
    } else if (msg.sType == DUI_MSGTYPE_RETURN) {
        PressEnter();  // Enter typed into one of the edits
    }
}

void RegDlg::PressEnter() {
    // Enter posts a click instead of calling Register, so it takes the same path as the mouse and
    // does nothing while the button is disabled.
    if (m_regBtn && m_regBtn->IsEnabled()) dialog_support::PostClick(m_PaintManager, m_regBtn);
}

bool RegDlg::ResponseDefaultKeyEvent(WPARAM key) {
    if (key == VK_RETURN) {
        PressEnter();
        return true;
    }
    if (key == VK_ESCAPE) {
        Close(IDCANCEL);
        return true;
    }
    return false;
}

// The checks run in a fixed order and the first failure wins: an empty account with a short
// password yields only the account text.
const wchar_t* RegDlg::LocalCheckFailure() const {
    const std::wstring account = m_accountEdit->GetText();
    if (account.empty()) return L"账号不能为空!";
    if (account.find(L'@') == std::wstring::npos) return L"帐号必须为邮箱格式!";
    // The bound itself is refused: 7 characters fail, 8 pass.
    if (m_pwdEdit->GetText().size() <= kShortestRefusedPasswordLength) return L"密码长度必须超过7个字符!";
    if (m_confirmPwdEdit->GetText() != m_pwdEdit->GetText()) return L"两次密码不一致!";
    return nullptr;
}

void RegDlg::Register() {
    if (const wchar_t* failure = LocalCheckFailure()) {
        ShowTip(failure);
        return;
    }
    // Hides the text of an earlier failed attempt before the new request goes out.
    m_tip->SetVisible(false);
    RequestRegistration(m_accountEdit->GetText(), m_pwdEdit->GetText(), m_replies);
}

LRESULT RegDlg::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // A result arriving once the close is under way finds no dialog, as after the login dialog's.
    if (msg == WM_CLOSE) m_replies.reset();
    return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}
