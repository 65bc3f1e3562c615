#pragma once
// The sections and keys of the two "config.ini" files with their defaults. The application file
// holds LOGIN; the signed-in user's file holds COMMON_SETTINGS and DOWNLOAD_SETTINGS.

#include "settings/SettingsFile.h"

#include <string>

namespace settings {

inline constexpr wchar_t kLoginSection[] = L"LOGIN";
inline constexpr wchar_t kRememberPasswordKey[] = L"REMPWD";
inline constexpr wchar_t kAutoLoginKey[] = L"AUTOLOGIN";

inline constexpr wchar_t kCommonSection[] = L"COMMON_SETTINGS";
inline constexpr wchar_t kMaxUploadKey[] = L"MAX_UPLOAD_V";
inline constexpr wchar_t kMaxDownloadKey[] = L"MAX_DOWNLOAD_V";
inline constexpr wchar_t kAutoRetryCountKey[] = L"AUTO_RETRY_COUNT";

inline constexpr wchar_t kDownloadSection[] = L"DOWNLOAD_SETTINGS";
inline constexpr wchar_t kAutoOpenKey[] = L"AUTO_OPEN";
inline constexpr wchar_t kAutoStartKey[] = L"AUTO_START";
inline constexpr wchar_t kUseDefaultDownloadDirKey[] = L"USE_DEFAULT_DOWNLOAD_DIR";
inline constexpr wchar_t kDownloadDirKey[] = L"DOWNLOAD_DIR";

// The login preferences of the application file; both default to false.
struct LoginSettings {
    bool rememberPassword = false;
    bool autoLogin = false;
};

// The transfer limits handed to the client configuration after login.
struct CommonSettings {
    int maxUploadSpeed = 0;
    int maxDownloadSpeed = 0;
    int autoRetryCount = 1;
};

struct DownloadSettings {
    bool autoOpen = false;  // start the program with the system
    bool autoStart = false;
    bool useDefaultDownloadDir = true;
    std::wstring downloadDir;
};

LoginSettings ReadLoginSettings(const CSettingsFile& appFile);
bool WriteLoginSettings(const CSettingsFile& appFile, const LoginSettings& values);

CommonSettings ReadCommonSettings(const CSettingsFile& userFile);
bool WriteCommonSettings(const CSettingsFile& userFile, const CommonSettings& values);

// A missing DOWNLOAD_DIR reads as `currentDownloadDir`, the folder in use.
DownloadSettings ReadDownloadSettings(const CSettingsFile& userFile, const std::wstring& currentDownloadDir);
// Refuses, writing nothing, a folder the file cannot give back whole (longer than a read returns).
bool WriteDownloadSettings(const CSettingsFile& userFile, const DownloadSettings& values);

}  // namespace settings
