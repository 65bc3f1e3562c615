#pragma once
// What the settings ask of the program around them: the profile calls, whose replies come back on
// the UI thread, and notices for the user. The shell provides them (service calls delivered
// through the main window); the settings never reach the main window themselves.

#include <json/json.h>

#include <string>

namespace settings_ui {

// The four profile fields as the user interface shows them.
struct ProfileFields {
    std::wstring nickname;
    std::wstring gender;  // "0" for male, "1" otherwise
    std::wstring birthday;
    std::wstring intro;
};

// Runs on the UI thread with the service's reply; `context` is the one given with the request.
using ReplyHandler = void (*)(Json::Value& reply, void* context);

// Update replies post their notice through the services themselves, also after the page or
// dialog that sent the update is gone: the services must outlive every request.
class ISettingsServices {
public:
    virtual ~ISettingsServices() = default;
    virtual void RequestProfile(ReplyHandler handler, void* context) = 0;
    // Every field is sent, each time.
    virtual void RequestProfileUpdate(const ProfileFields& fields, ReplyHandler handler, void* context) = 0;
    // A notice of `kind` (1 success, 3 failure) shown by the main window.
    virtual void PostNotice(int kind, const std::wstring& text) = 0;
};

}  // namespace settings_ui
