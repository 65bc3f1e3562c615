#pragma once
// The settings page of the main window (its tag "MySettings"). It has no notification handler of
// its own: the main window forwards the page's notifications to HandleNotify.

#include "duilib/UIlib.h"
#include "settings/ui/SettingsForm.h"

#include <memory>

namespace settings_ui {

class CSettingsWnd : public DuiLib::CContainerUI {
public:
    // Builds "mySettings.xml" with the program's control factory; stays empty when it does not build.
    CSettingsWnd();
    ~CSettingsWnd() override;

    DuiLib::LPCTSTR GetClass() const override { return L"SettingsWnd"; }

    // Main window initialisation, once the page is in the window: finds the controls and shows the
    // combos' texts in their edits. False when the skin lacks a control.
    bool Bind(ISettingsServices& services);
    // After every successful login: the stored values and the profile.
    void Load();
    // Before the login dialog shows: no download folder until the next user's is read.
    static void ClearDownloadFolder();
    // A notification of the main window: true when it was the page's and has been handled.
    bool HandleNotify(DuiLib::TNotifyUI& msg);

    const SettingsForm* Form() const { return m_form.get(); }

private:
    std::unique_ptr<SettingsForm> m_form;
};

}  // namespace settings_ui
