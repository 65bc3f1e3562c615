#pragma once
// The modal settings dialog, opened from the tray and floating-window menus. OK applies its tab
// and closes; Cancel, the close button and Escape close without saving.

#include "duilib/UIlib.h"
#include "settings/ui/SettingsForm.h"

namespace settings_ui {

class CSettingsDialog : public DuiLib::WindowImplBase {
public:
    // Runs the dialog modally over `owner` (the main window) until it closes; false when it could
    // not be made. The menus' settings item is disabled meanwhile (IsSettingsDialogOpen).
    static bool Run(DuiLib::HWND owner, ISettingsServices& services);

    explicit CSettingsDialog(ISettingsServices& services);

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"MySettings"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"MySettingDialog.xml"; }

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override;
    void OnFinalMessage(DuiLib::HWND hWnd) override;

private:
    void OnClick(const std::wstring& name);

    SettingsForm m_form;
    bool m_bound = false;
};

// True from just before the dialog's modal run until its close arrives.
bool IsSettingsDialogOpen();

}  // namespace settings_ui
