#pragma once
// The settings controls that the page and the dialog share, with what both do with them: showing
// the stored values and the profile, the three applies, the folder chooser and clearing the image
// cache. The hosts differ only in the points of HostTraits and in what their buttons close.

#include "duilib/UIlib.h"
#include "settings/SettingsSections.h"
#include "settings/ui/SettingsServices.h"

#include <memory>

namespace settings_ui {

struct HostTraits {
    int commonTab;    // the page of settingswitch for "commonSettings"
    int downloadTab;  // and for "downloadSettings"
    int maleItem;     // the item of settings_sex_combo reading "男"
    bool reportsProfileFailures;
    bool showsValuesWithProfile;  // the common and download values wait for the profile reply
};

class SettingsForm {
public:
    SettingsForm(ISettingsServices& services, const HostTraits& traits);
    SettingsForm(const SettingsForm&) = delete;
    SettingsForm& operator=(const SettingsForm&) = delete;

    // Finds the controls in `manager`; false when one is missing (the form then does nothing).
    bool Bind(DuiLib::CPaintManagerUI& manager);
    // The gender and retry edits show their combo's text.
    void SyncCompanions();

    // Reads the stored common and download values (the download folder in use becomes the stored
    // one) and asks for the profile; the reply fills the personal tab on the UI thread.
    void Load();
    void RequestProfile();
    void ShowCommonValues();
    void ShowDownloadValues();

    void ApplyPersonal();
    void ApplyCommon();
    // False when the folder was refused (nothing is stored then).
    bool ApplyDownload();
    void ChooseFolder(DuiLib::HWND owner);
    // Empties the image cache and says how it went in a message owned by `owner`.
    void ClearCache(DuiLib::HWND owner);
    // settings_download_dir shows the default download folder (made if missing).
    void ShowDefaultFolder();

    // The notifications both hosts treat alike: tab headers, folder options, the two combos.
    bool HandleSelection(const DuiLib::TNotifyUI& msg);

    const settings::CommonSettings& CommonValues() const { return m_common; }
    const settings::DownloadSettings& DownloadValues() const { return m_download; }

private:
    // What a profile request carries: the form, while it exists.
    using FormLink = std::weak_ptr<SettingsForm>;
    static void OnProfileReply(Json::Value& reply, void* context);
    static void OnUpdateReply(Json::Value& reply, void* context);
    void ShowProfile(const Json::Value& reply);
    void EnablePersonalApply(bool enabled);
    bool IsBound() const { return m_downloadDir != nullptr; }

    ISettingsServices& m_services;
    const HostTraits m_traits;
    settings::CommonSettings m_common;
    settings::DownloadSettings m_download;

    DuiLib::CTabLayoutUI* m_switch = nullptr;
    DuiLib::CEditUI* m_nickname = nullptr;
    DuiLib::CComboUI* m_sexCombo = nullptr;
    DuiLib::CEditUI* m_sexEdit = nullptr;
    DuiLib::CDateTimeUI* m_birthday = nullptr;
    DuiLib::CEditUI* m_intro = nullptr;
    DuiLib::CEditUI* m_uploadSpeed = nullptr;
    DuiLib::CEditUI* m_downloadSpeed = nullptr;
    DuiLib::CComboUI* m_retryCombo = nullptr;
    DuiLib::CEditUI* m_retryEdit = nullptr;
    DuiLib::COptionUI* m_autoOpen = nullptr;
    DuiLib::COptionUI* m_autoStart = nullptr;
    DuiLib::COptionUI* m_defaultDir = nullptr;
    DuiLib::COptionUI* m_chosenDir = nullptr;
    DuiLib::CControlUI* m_selectDir = nullptr;
    DuiLib::CControlUI* m_personApply = nullptr;
    DuiLib::CControlUI* m_personOK = nullptr;
    DuiLib::CEditUI* m_downloadDir = nullptr;
    // Profile replies reach this form while it exists.
    ReplyAnchor<SettingsForm> m_replies{*this};
};

// True for a notification of `type` from the control named `name`.
bool IsFrom(const DuiLib::TNotifyUI& msg, const wchar_t* type, const wchar_t* name);

}  // namespace settings_ui
