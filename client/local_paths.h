#pragma once

#include <string>

// Local folders and files of the client. Every folder value ends with "/". Start-up values
// (application folder, cache folder, remembered-accounts file, application settings file) are
// computed on first use; per-user values are set by a successful login and cleared by a
// successful logout. All values are guarded: any thread may read them.
class LocalPaths {
public:
    // Start-up values.
    static std::wstring GetAppFolder();
    static std::wstring GetCacheFolder();
    static std::wstring GetRememberedAccountsFile();
    static std::wstring GetAppSettingsFile();

    // The account and password typed in the login dialog, set just before each login request.
    static std::wstring GetCurrentAccount();
    static void SetCurrentAccount(std::wstring account);
    static std::wstring GetCurrentPassword();
    static void SetCurrentPassword(std::wstring password);

    // Per-user values.
    static std::wstring GetUserFolder();
    static std::wstring GetUserSettingsFile();
    static std::wstring GetImageCacheFolder();
    static std::wstring GetDownloadFolder();
    static void SetDownloadFolder(std::wstring folder);
    static bool IsSignedIn();

    // Sets the signed-in flag and every per-user value from the current account, creating folders.
    static void OnLoginSucceeded();
    // Clears the signed-in flag and every per-user value.
    static void OnLogoutSucceeded();

    // Recomputes the start-up values (the application folder may have changed since).
    static void InitAtStart();

    // Helpers: each returns a new path; the "Make" ones create the folder (an existing one is fine).
    static std::wstring ApplicationFolderPath();
    static std::wstring MakeCacheFolder();
    static std::wstring MakeDefaultDownloadFolder();
    static std::wstring UserSettingsFilePath();
    static std::wstring MakeImageCacheFolder();
    static std::wstring MakeUserFolder(const std::wstring& account);

    // The 32-digit lower-case MD5 of the account's narrow text, which names per-user folders.
    static std::wstring AccountDigest(const std::wstring& account);
};
