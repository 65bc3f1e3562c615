#pragma once
// The services the settings page and dialog use: profile calls whose replies reach the UI thread
// through the main window's result message, and notices to the main window (message 2024).

#include "settings/ui/SettingsServices.h"

class ShellSettingsServices : public settings_ui::ISettingsServices {
public:
    void RequestProfile(UiReply reply) override;
    void RequestProfileUpdate(const settings_ui::ProfileFields& fields, UiReply reply) override;
    void PostNotice(int kind, const std::wstring& text) override;
};
