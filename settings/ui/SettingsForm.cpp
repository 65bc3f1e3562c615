/*
 * Moves values between the settings controls, the user's settings file, the running client and the
 * profile service. Bind comes first: until it has found the full set of controls, the public
 * methods that touch them return at once. Load then fills the two stored structs and asks for the
 * profile, whose reply arrives later and fills the personal tab. The apply methods go the other
 * way, from the controls to the file or the service. They read the edits beside the two combos,
 * not the combos, so a combo choice has to be copied into its edit to count.
 */
#include "settings/ui/SettingsForm.h"

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "client/text_encoding.h"
#include "dialogs/CommonMsgDlg.h"
#include "platform/autostart.h"
#include "platform/desktop/file_dialogs.h"
#include "settings/SettingsFile.h"
#include "settings/ui/FolderClearing.h"
#include "settings/ui/SettingsRules.h"
#include "transfer/task_manager.h"

#include <QString>

#include <filesystem>
#include <string>

using namespace DuiLib;

namespace settings_ui {
namespace {

// Each call builds a new object from the path LocalPaths gives at that moment, so nothing here
// holds on to an earlier path.
CSettingsFile UserSettings() { return CSettingsFile(ToLocalPath(LocalPaths::GetUserSettingsFile())); }

// The text of a reply member as UTF-16, or none when the member is absent.
bool MemberText(const Json::Value& reply, const char* name, std::wstring& text) {
    const Json::Value& member = MemberOf(reply, name);
    if (member.isNull()) return false;
    // A list or an object yields empty text but still counts as present, so it blanks the field,
    // while an absent or null member leaves the field alone. Numbers are taken as their text: a
    // gender sent as 0 or as "0" compares the same in ShowProfile.
    text = member.isString() || member.isNumeric() || member.isBool() ? AnsiToWide(member.asString()) : std::wstring();
    return true;
}

// Downloads land in this folder, so only one that exists and is named in full will do.
bool IsUsableDownloadFolder(const std::wstring& folder) {
    const std::filesystem::path path = ToLocalPath(folder);
    std::error_code error;
    // An empty or relative path fails the first test. With the error_code overload, a path that
    // cannot be examined gives false instead of throwing.
    return path.is_absolute() && std::filesystem::is_directory(path, error);
}

void UpdateAutostartEntry(bool startWithSystem) {
    if (!startWithSystem) {
        platform::RemoveAutostartEntry();
        return;
    }
    std::error_code error;
    // On Linux this link names the executable of the running process, so the entry follows the
    // program to wherever it runs from. When the link cannot be read, an existing entry stays as
    // it is.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) platform::WriteAutostartEntry(program);
}

constexpr wchar_t kRefusedFolder[] = L"下载文件夹无效，请选择一个已存在的文件夹";

}  // namespace

bool IsFrom(const TNotifyUI& msg, const wchar_t* type, const wchar_t* name) {
    return msg.sType == type && msg.pSender && msg.pSender->GetName() == name;
}

SettingsForm::SettingsForm(ISettingsServices& services, const HostTraits& traits)
    : m_services(services), m_traits(traits) {}

bool SettingsForm::Bind(CPaintManagerUI& manager) {
    m_switch = FindControlAs<CTabLayoutUI>(manager, L"settingswitch", L"TabLayout");
    m_nickname = FindControlAs<CEditUI>(manager, L"settings_nickname", L"Edit");
    m_sexCombo = FindControlAs<CComboUI>(manager, L"settings_sex_combo", L"Combo");
    m_sexEdit = FindControlAs<CEditUI>(manager, L"settings_sex_edit", L"Edit");
    m_birthday = FindControlAs<CDateTimeUI>(manager, L"settings_birthday", L"DateTime");
    m_intro = FindControlAs<CEditUI>(manager, L"settings_breif", L"Edit");
    m_uploadSpeed = FindControlAs<CEditUI>(manager, L"settings_upload_v", L"Edit");
    m_downloadSpeed = FindControlAs<CEditUI>(manager, L"settings_download_v", L"Edit");
    m_retryCombo = FindControlAs<CComboUI>(manager, L"settings_retry_count_combo", L"Combo");
    m_retryEdit = FindControlAs<CEditUI>(manager, L"settings_retry_count_edit", L"Edit");
    m_autoOpen = FindControlAs<COptionUI>(manager, L"settings_auto_open", L"Option");
    m_autoStart = FindControlAs<COptionUI>(manager, L"settings_auto_start", L"Option");
    m_defaultDir = FindControlAs<COptionUI>(manager, L"settings_default_dir_Op", L"Option");
    m_chosenDir = FindControlAs<COptionUI>(manager, L"settings_define_dir_Op", L"Option");
    m_selectDir = manager.FindControl(L"ButtonSelectDir");
    m_personApply = manager.FindControl(L"person_ButtonApply");
    m_personOK = manager.FindControl(L"person_ButtonOK");
    m_downloadDir = FindControlAs<CEditUI>(manager, L"settings_download_dir", L"Edit");
    const bool complete = m_switch && m_nickname && m_sexCombo && m_sexEdit && m_birthday && m_intro && m_uploadSpeed &&
                          m_downloadSpeed && m_retryCombo && m_retryEdit && m_autoOpen && m_autoStart && m_defaultDir &&
                          m_chosenDir && m_selectDir && m_personApply && m_personOK && m_downloadDir;
    if (!complete) {
        qWarning("a settings skin lacks one of the settings controls");
        // IsBound looks at this pointer alone. Clearing it marks the whole form as unbound, even
        // when this edit was found and another control was the one missing.
        m_downloadDir = nullptr;
        return false;
    }
    // Until a profile has arrived, sending the personal tab would overwrite it with empty fields.
    EnablePersonalApply(false);
    return true;
}

void SettingsForm::SyncCompanions() {
    if (!IsBound()) return;
    m_sexEdit->SetText(m_sexCombo->GetText());
    m_retryEdit->SetText(m_retryCombo->GetText());
}

// The structs are filled before the profile is requested, because a host with
// showsValuesWithProfile draws them from within the reply. The folder in use is passed to the
// reader first and replaced by the stored one only afterwards.
void SettingsForm::Load() {
    const CSettingsFile file = UserSettings();
    m_common = settings::ReadCommonSettings(file);
    m_download = settings::ReadDownloadSettings(file, LocalPaths::GetDownloadFolder());
    LocalPaths::SetDownloadFolder(m_download.downloadDir);
    RequestProfile();
}

void SettingsForm::RequestProfile() {
    // The request carries a weak link instead of the form itself, so a host may close while the
    // answer is still on its way.
    m_services.RequestProfile(
        UiReply::Through(&SettingsForm::OnProfileReply, std::make_unique<FormLink>(m_replies.Watch())));
}

void SettingsForm::OnProfileReply(Json::Value& reply, void* context) {
    // TakeContext takes over the link made in RequestProfile, which is freed at the end of this
    // statement. A null result from lock means the form is gone, and the reply is dropped.
    const std::shared_ptr<SettingsForm> form = TakeContext<FormLink>(context)->lock();
    if (!form) return;
    SettingsForm& self = *form;
    // With this trait a failed reply ends here, leaving the fields and the apply buttons as they
    // were. Without it a failed reply runs on, so the dialog still gets its common and download
    // values when the profile could not be had.
    if (self.m_traits.reportsProfileFailures) {
        const std::wstring failure = ProfileLoadFailureText(reply);
        if (!failure.empty()) {
            self.m_services.PostNotice(CCommonMsgDlg::kWarning, failure);
            return;
        }
    }
    self.ShowProfile(reply);
    if (self.m_traits.showsValuesWithProfile) {
        self.ShowCommonValues();
        self.ShowDownloadValues();
    }
}

void SettingsForm::ShowProfile(const Json::Value& reply) {
    if (!IsBound()) return;
    std::wstring text;
    if (MemberText(reply, "nickname", text)) m_nickname->SetText(text);
    if (MemberText(reply, "gender", text)) {
        // The skins order the two genders differently, so the other item is derived from the male
        // one. With maleItem 1, gender "0" selects item 1 and "1" selects item 0; with maleItem 0
        // it is the reverse. Any code but "0" selects the other item.
        const int otherItem = m_traits.maleItem == 0 ? 1 : 0;
        m_sexCombo->SelectItem(text == L"0" ? m_traits.maleItem : otherItem);
        m_sexEdit->SetText(m_sexCombo->GetText());
    }
    if (MemberText(reply, "birthday", text)) {
        const SYSTEMTIME time = ParseBirthday(text);
        m_birthday->SetTime(&time);
        // Set after the time, so that the text as received is what the control ends up with;
        // ApplyPersonal sends this text, not the time.
        m_birthday->SetText(text);
    }
    if (MemberText(reply, "intro", text)) m_intro->SetText(text);
    const Json::Value& code = MemberOf(reply, "code");
    // Only an explicit code 0 unlocks the buttons; a missing or unreadable code does not equal 0.
    // A later failure does not lock them again, since the fields then still hold the earlier
    // profile.
    if (NonNegativeInteger(code) == 0) EnablePersonalApply(true);
}

void SettingsForm::EnablePersonalApply(bool enabled) {
    m_personApply->SetEnabled(enabled);
    m_personOK->SetEnabled(enabled);
}

void SettingsForm::ShowCommonValues() {
    if (!IsBound()) return;
    m_uploadSpeed->SetText(std::to_wstring(m_common.maxUploadSpeed));
    m_downloadSpeed->SetText(std::to_wstring(m_common.maxDownloadSpeed));
    // Only the edit is set, so a stored count that the combo does not list can still be shown.
    m_retryEdit->SetText(std::to_wstring(m_common.autoRetryCount));
}

void SettingsForm::ShowDownloadValues() {
    if (!IsBound()) return;
    m_autoOpen->Selected(m_download.autoOpen, false);
    m_autoStart->Selected(m_download.autoStart, false);
    m_defaultDir->Selected(m_download.useDefaultDownloadDir, false);
    m_chosenDir->Selected(!m_download.useDefaultDownloadDir, false);
    m_downloadDir->SetText(LocalPaths::GetDownloadFolder());
    // Set here directly, by the same rule HandleSelection applies when the user switches between
    // the two folder options.
    m_selectDir->SetEnabled(!m_download.useDefaultDownloadDir);
}

void SettingsForm::ApplyPersonal() {
    if (!IsBound()) return;
    const ProfileFields fields{m_nickname->GetText(), GenderCode(m_sexEdit->GetText()), m_birthday->GetText(),
                               m_intro->GetText()};
    // The context is the services object, borrowed and not the form, so the reply needs no living
    // form but does need the services to outlive it.
    m_services.RequestProfileUpdate(fields, UiReply::Borrowing(&SettingsForm::OnUpdateReply, &m_services));
}

void SettingsForm::OnUpdateReply(Json::Value& reply, void* context) {
    // The notice goes out also when the host closed meanwhile (OK closes the dialog at once).
    const auto [kind, text] = ProfileUpdateNotice(reply);
    BorrowedContext<ISettingsServices>(context)->PostNotice(kind, text);
}

void SettingsForm::ApplyCommon() {
    if (!IsBound()) return;
    // The typed text is cut down to a number, so "12abc" is stored as 12 and an empty edit as 0.
    // The edits keep what was typed until ShowCommonValues runs again.
    m_common.maxUploadSpeed = LeadingNumber(m_uploadSpeed->GetText());
    m_common.maxDownloadSpeed = LeadingNumber(m_downloadSpeed->GetText());
    m_common.autoRetryCount = LeadingNumber(m_retryEdit->GetText());
    settings::WriteCommonSettings(UserSettings(), m_common);
    // The new limits hold at once, for running transfers too, not only from the next login on.
    MarletClient::Config.SetMaxRetry(m_common.autoRetryCount);
    CTaskManager::GetInstance()->ApplySpeedLimits(m_common.maxUploadSpeed, m_common.maxDownloadSpeed);
}

bool SettingsForm::ApplyDownload() {
    if (!IsBound()) return false;
    // The choices are gathered in a local copy, and m_download takes them over only once they are
    // stored. After a refusal, ShowDownloadValues therefore still has the last good values to go
    // back to.
    settings::DownloadSettings chosen;
    chosen.autoOpen = m_autoOpen->IsSelected();
    chosen.autoStart = m_autoStart->IsSelected();
    chosen.useDefaultDownloadDir = m_defaultDir->IsSelected();
    chosen.downloadDir =
        chosen.useDefaultDownloadDir ? LocalPaths::MakeDefaultDownloadFolder() : std::wstring(m_downloadDir->GetText());
    // The check runs first, so an unusable folder never reaches the file. If either step fails,
    // the folder in use and the autostart entry stay unchanged as well.
    if (!IsUsableDownloadFolder(chosen.downloadDir) || !settings::WriteDownloadSettings(UserSettings(), chosen)) {
        m_services.PostNotice(CCommonMsgDlg::kWarning, kRefusedFolder);
        return false;
    }
    m_download = chosen;
    LocalPaths::SetDownloadFolder(chosen.downloadDir);
    UpdateAutostartEntry(chosen.autoOpen);
    return true;
}

void SettingsForm::ChooseFolder(HWND owner) {
    if (!IsBound()) return;
    const QString folder =
        platform::ChooseDownloadFolder(owner, QString::fromStdWString(std::wstring(m_downloadDir->GetText())));
    // An empty result leaves the edit alone. A chosen folder is only shown here; it takes effect
    // through ApplyDownload.
    if (!folder.isEmpty()) m_downloadDir->SetText(folder.toStdWString());
}

// Needs no bound controls, as it works on the cache folder and a message box only.
void SettingsForm::ClearCache(HWND owner) {
    const bool cleared = ClearFolderContents(ToLocalPath(LocalPaths::GetImageCacheFolder()));
    CCommonMsgDlg::Show(owner, cleared ? CCommonMsgDlg::kDone : CCommonMsgDlg::kWarning,
                        cleared ? L"清除缓存成功" : L"清除缓存失败");
}

void SettingsForm::ShowDefaultFolder() {
    if (IsBound()) m_downloadDir->SetText(LocalPaths::MakeDefaultDownloadFolder());
}

// Returns true when the notification was one of the form's own. CSettingsWnd goes on to its button
// handling only after a false.
bool SettingsForm::HandleSelection(const TNotifyUI& msg) {
    if (!IsBound() || !msg.pSender) return false;
    const std::wstring name = msg.pSender->GetName();
    if (msg.sType == DUI_MSGTYPE_SELECTCHANGED) {
        auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
        // GetInterface gives null for a sender that is not an option, which then counts as not
        // selected.
        const bool selected = option && option->IsSelected();
        if (name == L"personSettings" || name == L"commonSettings" || name == L"downloadSettings") {
            // A header letting go of its selection leaves the page to the one taking it.
            if (selected)
                m_switch->SelectItem(name == L"personSettings"   ? 0
                                     : name == L"commonSettings" ? m_traits.commonTab
                                                                 : m_traits.downloadTab);
            return true;
        }
        if (name == L"settings_default_dir_Op") {
            // Both folder options report a change, and both lead to the same state whichever comes
            // first: picking the user's own folder deselects this one and selects the other, and
            // each branch enables the button.
            m_selectDir->SetEnabled(!selected);
            return true;
        }
        if (name == L"settings_define_dir_Op") {
            m_selectDir->SetEnabled(selected);
            return true;
        }
        return false;
    }
    if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
        if (name == L"settings_sex_combo") {
            m_sexEdit->SetText(m_sexCombo->GetText());
            return true;
        }
        if (name == L"settings_retry_count_combo") {
            m_retryEdit->SetText(m_retryCombo->GetText());
            return true;
        }
    }
    return false;
}

}  // namespace settings_ui
