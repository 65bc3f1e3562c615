#pragma once
// What the login dialog asks of the window that runs it (the main window; tests bring their own).

#include <string>

class ILoginHost {
public:
    virtual ~ILoginHost() = default;
    // The exit sequence (confirmation, sign-out, quit): the dialog's close button.
    virtual void RequestExit() = 0;
    // Logout with confirmation: the login button pressed while a user is signed in.
    virtual void RequestLogout() = 0;
    // A login succeeded: the account is shown in the user information panel.
    virtual void ShowSignedInAccount(const std::wstring& account) = 0;
};
