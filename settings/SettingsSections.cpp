/*
 * Maps each settings struct to its section and keys, with one read and one write function per
 * section. A write function stores its values one by one and returns true only if all were
 * written, so a false result can leave some of them changed.
 */
#include "settings/SettingsSections.h"

#include "platform/profile.h"

namespace settings {

LoginSettings ReadLoginSettings(const CSettingsFile& appFile) {
    // A default-constructed struct supplies the fallbacks, which keeps the default values in the
    // header alone.
    const LoginSettings defaults;
    return {appFile.ReadBool(kLoginSection, kRememberPasswordKey, defaults.rememberPassword),
            appFile.ReadBool(kLoginSection, kAutoLoginKey, defaults.autoLogin)};
}

bool WriteLoginSettings(const CSettingsFile& appFile, const LoginSettings& values) {
    bool written = appFile.WriteBool(kLoginSection, kRememberPasswordKey, values.rememberPassword);
    // The write stands left of `&& written`; the other way round, an earlier failure would skip
    // it.
    return appFile.WriteBool(kLoginSection, kAutoLoginKey, values.autoLogin) && written;
}

CommonSettings ReadCommonSettings(const CSettingsFile& userFile) {
    const CommonSettings defaults;
    // Values are matched to members by position. All three are int, so a swapped order would still
    // compile.
    return {userFile.ReadInt(kCommonSection, kMaxUploadKey, defaults.maxUploadSpeed),
            userFile.ReadInt(kCommonSection, kMaxDownloadKey, defaults.maxDownloadSpeed),
            userFile.ReadInt(kCommonSection, kAutoRetryCountKey, defaults.autoRetryCount)};
}

bool WriteCommonSettings(const CSettingsFile& userFile, const CommonSettings& values) {
    bool written = userFile.WriteInt(kCommonSection, kMaxUploadKey, values.maxUploadSpeed);
    written = userFile.WriteInt(kCommonSection, kMaxDownloadKey, values.maxDownloadSpeed) && written;
    return userFile.WriteInt(kCommonSection, kAutoRetryCountKey, values.autoRetryCount) && written;
}

DownloadSettings ReadDownloadSettings(const CSettingsFile& userFile, const std::wstring& currentDownloadDir) {
    const DownloadSettings defaults;
    // The folder in use replaces the struct's own default, which is an empty path.
    return {userFile.ReadBool(kDownloadSection, kAutoOpenKey, defaults.autoOpen),
            userFile.ReadBool(kDownloadSection, kAutoStartKey, defaults.autoStart),
            userFile.ReadBool(kDownloadSection, kUseDefaultDownloadDirKey, defaults.useDefaultDownloadDir),
            userFile.ReadString(kDownloadSection, kDownloadDirKey, currentDownloadDir)};
}

bool WriteDownloadSettings(const CSettingsFile& userFile, const DownloadSettings& values) {
    // Checked before the first write, so a refusal leaves the file as it was. A folder of exactly
    // the limit is still accepted.
    if (values.downloadDir.size() > platform::kProfileTextLimit) return false;
    bool written = userFile.WriteBool(kDownloadSection, kAutoOpenKey, values.autoOpen);
    written = userFile.WriteBool(kDownloadSection, kAutoStartKey, values.autoStart) && written;
    written = userFile.WriteBool(kDownloadSection, kUseDefaultDownloadDirKey, values.useDefaultDownloadDir) && written;
    return userFile.WriteString(kDownloadSection, kDownloadDirKey, values.downloadDir) && written;
}

}  // namespace settings
