#pragma once
// Sign-in and registration requests of the login and registration dialogs, and their result
// handlers, which run on the UI thread through the main window's result message.

#include <json/json.h>

#include <string>

// Makes `account` and `password` the current ones and signs in. `rememberPassword` is the
// dialog's choice at this moment: only then does a successful login keep the password.
void RequestLogin(const std::wstring& account, const std::wstring& password, bool rememberPassword, void* context);
// Asks the service to create the account.
void RequestRegistration(const std::wstring& account, const std::wstring& password, void* context);

// Code 0 signs the user in, closes the login dialog and updates the remembered accounts (also
// when the dialog is gone); failures go to the dialog's tip line.
void OnLoginResult(Json::Value& result, void* context);
// While the registration dialog exists: code 0 closes it and posts the success notice; failures
// go to its tip line.
void OnRegistrationResult(Json::Value& result, void* context);

// The tip texts of failed replies ("code" missing, or a code other than 0).
std::wstring LoginFailureText(const Json::Value& result);
std::wstring RegistrationFailureText(const Json::Value& result);
