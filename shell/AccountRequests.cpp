#include "shell/AccountRequests.h"

#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "client/text_encoding.h"
#include "shell/LoginDlg.h"
#include "shell/RegDlg.h"
#include "shell/RememberedAccounts.h"
#include "shell/UiResultDelivery.h"

#include <optional>

namespace {

// Codes from this value up are the client's own: no reply, or one that could not be read.
constexpr std::int64_t kFirstClientCode = 99900;

// The choice of the login in flight (UI thread only).
bool rememberPasswordOfLogin = false;

// The reply's code; none when it has no "code" member. A code that is not a non-negative
// integer counts as an unknown one.
std::optional<std::int64_t> CodeOf(const Json::Value& result) {
    const Json::Value& code = MemberOf(result, "code");
    if (code.isNull()) return std::nullopt;
    return NonNegativeInteger(code).value_or(kFirstClientCode - 1);
}

}  // namespace

void RequestLogin(const std::wstring& account, const std::wstring& password, bool rememberPassword, void* context) {
    LocalPaths::SetCurrentAccount(account);
    LocalPaths::SetCurrentPassword(password);
    rememberPasswordOfLogin = rememberPassword;
    MarletClient::UserLogin(WideToAnsi(account), WideToAnsi(password), PostToUiThread,
                            new UiCallbackRecord{&OnLoginResult, context});
}

void RequestRegistration(const std::wstring& account, const std::wstring& password, void* context) {
    MarletClient::UserRegister(WideToAnsi(account), WideToAnsi(password), "1", PostToUiThread,
                               new UiCallbackRecord{&OnRegistrationResult, context});
}

std::wstring LoginFailureText(const Json::Value& result) {
    const auto code = CodeOf(result);
    if (code && *code >= kFirstClientCode) return L"登录失败，服务器没响应或响应错误";
    switch (code.value_or(-1)) {
        case 1:
            return L"登录失败，服务器端异常";
        case 2:
            return L"登录失败，用户名或密码不正确";
        case 3:
            return L"登录失败，用户名不存在";
        default:
            return L"登录失败，未知错误";
    }
}

std::wstring RegistrationFailureText(const Json::Value& result) {
    const auto code = CodeOf(result);
    if (code && *code >= kFirstClientCode) return L"注册失败，服务器没响应或响应错误";
    switch (code.value_or(-1)) {
        case 1:
            return L"注册失败，服务器端异常";
        case 2:
            return L"注册失败，用户名长度大于32";
        case 3:
            return L"注册失败，用户名格式校验错误";
        case 4:
            return L"注册失败，用户名已存在";
        default:
            return L"注册失败，未知错误";
    }
}

void OnLoginResult(Json::Value& result, void*) {
    LoginDlg* dialog = ActiveLoginDialog();
    if (CodeOf(result) != 0) {
        if (dialog) dialog->ShowTip(LoginFailureText(result));
        return;
    }
    LocalPaths::OnLoginSucceeded();
    const std::wstring account = LocalPaths::GetCurrentAccount();
    if (dialog) dialog->FinishLogin(account);
    // The dialog saves the list when its close arrives, after this.
    TheRememberedAccounts().Remember(account, rememberPasswordOfLogin ? LocalPaths::GetCurrentPassword() : L"");
}

void OnRegistrationResult(Json::Value& result, void*) {
    RegDlg* dialog = ActiveRegDialog();
    if (!dialog) return;
    if (CodeOf(result) != 0) {
        dialog->ShowTip(RegistrationFailureText(result));
        return;
    }
    dialog->Close(DuiLib::IDOK);
    PostNotice(kNoticeSuccess, L"注册成功!");
}
