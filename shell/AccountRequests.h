#pragma once
// Sign-in and registration requests of the login and registration dialogs, and their result
// handlers, which run on the UI thread through the main window's result message. The dialog that
// asks is the reply's target; a reply arriving once it stopped taking replies reaches no dialog.

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

// What a login reply may do to the dialog that asked. The dialog owns it and lets it go when it
// stops taking replies, so that a later reply reaches no dialog.
struct LoginReplies {
    std::function<void(const std::wstring& text)> showTip;
    // The login succeeded for the account: the dialog closes.
    std::function<void(const std::wstring& account)> finish;
};

// The same for the registration dialog.
struct RegistrationReplies {
    std::function<void(const std::wstring& text)> showTip;
    // The account was made: the dialog closes.
    std::function<void()> finish;
};

// Makes `account` and `password` the current ones and signs in. `rememberPassword` is the
// dialog's choice at this moment: only then does a successful login keep the password.
void RequestLogin(const std::wstring& account, const std::wstring& password, bool rememberPassword,
                  std::weak_ptr<const LoginReplies> dialog);
// Asks the service to create the account.
void RequestRegistration(const std::wstring& account, const std::wstring& password,
                         std::weak_ptr<const RegistrationReplies> dialog);

// Code 0 signs the user in, closes the login dialog and updates the remembered accounts (also
// when the dialog is gone); failures go to the dialog's tip line.
void OnLoginResult(Json::Value& result, void* context);
// While the registration dialog takes replies: code 0 closes it and posts the success notice;
// failures go to its tip line.
void OnRegistrationResult(Json::Value& result, void* context);

// The tip texts of failed replies ("code" missing, or a code other than 0).
std::wstring LoginFailureText(const Json::Value& result);
std::wstring RegistrationFailureText(const Json::Value& result);
