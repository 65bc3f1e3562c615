#pragma once
// What the settings ask of the program around them: the profile calls, whose replies come back on
// the UI thread, and notices for the user. The shell provides them (service calls delivered
// through the main window); the settings never reach the main window themselves.

#include "client/ui_reply.h"

#include <string>

namespace settings_ui {

// The four profile fields as the user interface shows them.
struct ProfileFields {
    std::wstring nickname;
    std::wstring gender;  // "0" for male, "1" otherwise
    std::wstring birthday;
    std::wstring intro;
};

// Update replies post their notice through the services themselves, also after the page or
// dialog that sent the update is gone: the services must outlive every request.
class ISettingsServices {
public:
    virtual ~ISettingsServices() = default;
    // `reply` runs on the UI thread with the service's answer.
    virtual void RequestProfile(UiReply reply) = 0;
    // Every field is sent, each time.
    virtual void RequestProfileUpdate(const ProfileFields& fields, UiReply reply) = 0;
    // A notice of `kind` (1 success, 3 failure) shown by the main window.
    virtual void PostNotice(int kind, const std::wstring& text) = 0;
};

}  // namespace settings_ui
