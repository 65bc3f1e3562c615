/*
 * Hosts the shared settings form as a page that stays open. The constructor builds the controls,
 * Bind attaches a form to them once the page has a paint manager, and Load fills it after a login.
 * Until Bind succeeds, Load does nothing and HandleNotify claims no notification.
 */
#include "settings/ui/SettingsWnd.h"

#include "client/local_paths.h"
#include "controls/MainBuilderCallback.h"

#include <QString>

using namespace DuiLib;

namespace settings_ui {
namespace {

// Tabs in the order of the headers: personal, common, download; the item "男" comes first.
constexpr HostTraits kPageTraits{1, 2, 0, true, false};

}  // namespace

CSettingsWnd::CSettingsWnd() {
    CMainBuilderCallback callback;
    CDialogBuilder builder;
    if (CControlUI* content = builder.Create(L"mySettings.xml", {}, &callback))
        Add(content);
    else
        qWarning("mySettings.xml builds nothing: %s", qUtf8Printable(QString::fromStdWString(builder.GetLastError())));
}

CSettingsWnd::~CSettingsWnd() = default;

bool CSettingsWnd::Bind(ISettingsServices& services) {
    if (!m_pManager) return false;
    auto form = std::make_unique<SettingsForm>(services, kPageTraits);
    // The form is kept only after its controls are found, so a non-null m_form implies a bound
    // form.
    if (!form->Bind(*m_pManager)) return false;
    form->SyncCompanions();
    m_form = std::move(form);
    return true;
}

void CSettingsWnd::Load() {
    if (!m_form) return;
    // Load must come first, as the two calls after it draw the values it reads. The profile
    // follows with its own reply.
    m_form->Load();
    m_form->ShowCommonValues();
    m_form->ShowDownloadValues();
}

// The folder is shared by the whole program, so no page is needed; the next Load sets it again.
void CSettingsWnd::ClearDownloadFolder() { LocalPaths::SetDownloadFolder(L""); }

bool CSettingsWnd::HandleNotify(TNotifyUI& msg) {
    if (!m_form || !msg.pSender) return false;
    if (m_form->HandleSelection(msg)) return true;
    if (msg.sType != DUI_MSGTYPE_CLICK) return false;
    const std::wstring name = msg.pSender->GetName();
    // The page never closes: OK does what Apply does.
    if (name == L"person_ButtonApply" || name == L"person_ButtonOK") {
        m_form->ApplyPersonal();
    } else if (name == L"common_ButtonApply" || name == L"common_ButtonOK") {
        m_form->ApplyCommon();
    } else if (name == L"download_ButtonApply" || name == L"download_ButtonOK") {
        m_form->ApplyDownload();
    } else if (name == L"person_ButtonCancel") {
        // Cancel fetches the profile anew, as the form keeps no copy of it. The other two tabs are
        // redrawn from the values last loaded or applied.
        m_form->RequestProfile();
    } else if (name == L"common_ButtonCancel") {
        m_form->ShowCommonValues();
    } else if (name == L"download_ButtonCancel") {
        m_form->ShowDownloadValues();
    } else if (name == L"ButtonClearCache") {
        m_form->ClearCache(m_pManager->GetPaintWindow());
    } else if (name == L"ButtonSelectDir") {
        m_form->ChooseFolder(m_pManager->GetPaintWindow());
    } else {
        return false;
    }
    return true;
}

}  // namespace settings_ui
