/*
 * Sends login and registration requests and turns their replies into actions on the dialog that
 * asked. A request packs a weak pointer to the dialog's callbacks into a context that travels with
 * the call; the matching result handler takes the context back, locks the pointer and reads the
 * reply's code. Login also relies on shared state: the account and password stored in LocalPaths
 * before sending are read back from there on success.
 */
#include "shell/AccountRequests.h"

#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "client/text_encoding.h"
#include "client/ui_reply.h"
#include "shell/RememberedAccounts.h"
#include "shell/UiResultDelivery.h"

#include <optional>

namespace {

// Codes from this value up are the client's own: no reply, or one that could not be read.
constexpr std::int64_t kFirstClientCode = 99900;

struct LoginContext {
    std::weak_ptr<const LoginReplies> dialog;
    bool rememberPassword = false;  // the dialog's choice when it asked
};

struct RegistrationContext {
    std::weak_ptr<const RegistrationReplies> dialog;
};

// The reply's code; none when it has no "code" member. A code that is not a non-negative
// integer counts as an unknown one.
std::optional<std::int64_t> CodeOf(const Json::Value& result) {
    const Json::Value& code = MemberOf(result, "code");
    if (code.isNull()) return std::nullopt;
    // An unreadable code becomes 99899, just below the client's own range, so the texts report an
    // unknown error and not a silent server.
    return NonNegativeInteger(code).value_or(kFirstClientCode - 1);
}

}  // namespace

void RequestLogin(const std::wstring& account, const std::wstring& password, bool rememberPassword,
                  std::weak_ptr<const LoginReplies> dialog) {
    // Both must be stored before the request goes out, because the context does not carry them and
    // OnLoginResult takes them from LocalPaths.
    LocalPaths::SetCurrentAccount(account);
    LocalPaths::SetCurrentPassword(password);
    auto context = std::make_unique<LoginContext>(LoginContext{std::move(dialog), rememberPassword});
    // The lambda refers to `account` and `password` by reference, so it must run before this
    // function returns.
    UiReply::Through(&OnLoginResult, std::move(context))
        .Send(ShellUiDelivery(), [&](CallBackFunc complete, void* record) {
            MarletClient::UserLogin(WideToAnsi(account), WideToAnsi(password), complete, record);
        });
}

void RequestRegistration(const std::wstring& account, const std::wstring& password,
                         std::weak_ptr<const RegistrationReplies> dialog) {
    auto context = std::make_unique<RegistrationContext>(RegistrationContext{std::move(dialog)});
    UiReply::Through(&OnRegistrationResult, std::move(context))
        .Send(ShellUiDelivery(), [&](CallBackFunc complete, void* record) {
            MarletClient::UserRegister(WideToAnsi(account), WideToAnsi(password), "1", complete, record);
        });
}

std::wstring LoginFailureText(const Json::Value& result) {
    const auto code = CodeOf(result);
    if (code && *code >= kFirstClientCode) return L"登录失败，服务器没响应或响应错误";
    // A missing code becomes -1, which matches no case and ends in the unknown error.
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
    // The numbers have their own meaning here: 2 is a name that is too long, while for a login it
    // is a wrong name or password.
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

void OnLoginResult(Json::Value& result, void* context) {
    const auto login = TakeContext<LoginContext>(context);
    const std::shared_ptr<const LoginReplies> dialog = login->dialog.lock();
    // An empty optional also differs from 0, so a reply without a code counts as a failure.
    if (CodeOf(result) != 0) {
        if (dialog) dialog->showTip(LoginFailureText(result));
        return;
    }
    LocalPaths::OnLoginSucceeded();
    const std::wstring account = LocalPaths::GetCurrentAccount();
    if (dialog) dialog->finish(account);
    // The dialog saves the list when its close arrives, after this.
    TheRememberedAccounts().Remember(account, login->rememberPassword ? LocalPaths::GetCurrentPassword() : L"");
}

void OnRegistrationResult(Json::Value& result, void* context) {
    // The locked pointer keeps the callbacks alive until the handler returns, even if the dialog
    // drops its own reference during finish().
    const std::shared_ptr<const RegistrationReplies> dialog = TakeContext<RegistrationContext>(context)->dialog.lock();
    if (!dialog) return;
    if (CodeOf(result) != 0) {
        dialog->showTip(RegistrationFailureText(result));
        return;
    }
    dialog->finish();
    PostNotice(kNoticeSuccess, L"注册成功!");
}
