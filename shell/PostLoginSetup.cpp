/*
 * Applies per-user state once a login has succeeded. The database path goes into the client
 * configuration first; the limits read from the user's settings file then go both there and to the
 * task manager.
 */
#include "shell/PostLoginSetup.h"

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "settings/SettingsSections.h"
#include "transfer/task_manager.h"

void RunPostLoginSetup() {
    MarletClient::Config.SetDbFilePath(WideToAnsi(LocalPaths::GetUserFolder()));
    const settings::CommonSettings limits =
        settings::ReadCommonSettings(CSettingsFile(ToLocalPath(LocalPaths::GetUserSettingsFile())));
    // The setters take one limit each, while ApplySpeedLimits below expects upload before
    // download.
    MarletClient::Config.SetMaxDownloadSpeed(limits.maxDownloadSpeed);
    MarletClient::Config.SetMaxUploadSpeed(limits.maxUploadSpeed);
    MarletClient::Config.SetMaxRetry(limits.autoRetryCount);
    // Tasks loaded from the database run under the user's limits from the start.
    CTaskManager::GetInstance()->ApplySpeedLimits(limits.maxUploadSpeed, limits.maxDownloadSpeed);
}
