/*
 * Forwards the profile calls of the settings interface to MarletClient. Each reply goes out with
 * ShellUiDelivery, so the answer is handled on the UI thread.
 */
#include "shell/SettingsServices.h"

#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "shell/UiResultDelivery.h"

void ShellSettingsServices::RequestProfile(UiReply reply) {
    std::move(reply).Send(ShellUiDelivery(),
                          [](CallBackFunc complete, void* record) { MarletClient::GetUserProfile(complete, record); });
}

void ShellSettingsServices::RequestProfileUpdate(const settings_ui::ProfileFields& fields, UiReply reply) {
    std::move(reply).Send(ShellUiDelivery(), [&](CallBackFunc complete, void* record) {
        MarletClient::UpdateUsrProfile(WideToAnsi(fields.nickname), WideToAnsi(fields.gender),
                                       WideToAnsi(fields.birthday), WideToAnsi(fields.intro), complete, record);
    });
}

// The leading :: picks the free function; without it the method would call itself.
void ShellSettingsServices::PostNotice(int kind, const std::wstring& text) { ::PostNotice(kind, text); }
