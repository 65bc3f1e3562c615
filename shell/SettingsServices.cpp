#include "shell/SettingsServices.h"

#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "shell/UiResultDelivery.h"

void ShellSettingsServices::RequestProfile(settings_ui::ReplyHandler handler, void* context) {
    MarletClient::GetUserProfile(PostToUiThread, new UiCallbackRecord{handler, context});
}

void ShellSettingsServices::RequestProfileUpdate(const settings_ui::ProfileFields& fields,
                                                 settings_ui::ReplyHandler handler, void* context) {
    MarletClient::UpdateUsrProfile(WideToAnsi(fields.nickname), WideToAnsi(fields.gender), WideToAnsi(fields.birthday),
                                   WideToAnsi(fields.intro), PostToUiThread, new UiCallbackRecord{handler, context});
}

void ShellSettingsServices::PostNotice(int kind, const std::wstring& text) { ::PostNotice(kind, text); }
