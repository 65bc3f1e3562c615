/*
 * Keeps one process-wide record of local paths, the typed account and password and the signed-in
 * flag, and hands out copies under a single mutex. The first read through a getter computes the
 * start-up paths, which then stay until InitAtStart recomputes them. A login fills the per-user
 * paths from a digest of the current account, so SetCurrentAccount has to come before
 * OnLoginSucceeded; a logout empties them again.
 */
#include "client/local_paths.h"

#include <filesystem>
#include <mutex>

#include "client/local_path.h"
#include "client/md5.h"
#include "client/text_encoding.h"
#include "platform/app_folder.h"
#include "platform/private_folder.h"

namespace {

struct PathValues {
    bool startupDone = false;
    std::wstring appFolder, cacheFolder, rememberedAccountsFile, appSettingsFile;
    std::wstring currentAccount, currentPassword;
    std::wstring userFolder, userSettingsFile, imageCacheFolder, downloadFolder;
    bool signedIn = false;
};

// Not recursive: code that holds it must not call a getter, which would lock it a second time.
// EnsureStartup keeps to this by using ApplicationFolderPath, which reads nothing from the record.
std::mutex valuesMutex;
// Function-local so that static initialisers elsewhere may already read paths.
PathValues& Values() {
    static PathValues values;
    return values;
}

// Only a forward slash counts as the ending: "C:/App" becomes "C:/App/", "C:/App/" stays as it is,
// and an empty text becomes "/".
std::wstring WithSlash(std::wstring folder) {
    if (folder.empty() || folder.back() != L'/') folder += L'/';
    return folder;
}

// The error code overload reports a failed creation without throwing, and the path comes back
// either way. A caller notices a missing folder only when it uses the path.
std::wstring Created(std::wstring folder) {
    std::error_code ignored;
    std::filesystem::create_directories(ToLocalPath(folder), ignored);
    return folder;
}

// The caller must hold valuesMutex. The flag is set last, so an exception on the way leaves it
// false and the next read starts over.
void EnsureStartup(PathValues& v) {
    if (v.startupDone) return;
    // It holds the accounts' tasks, settings, thumbnails and upload pieces: this user's alone. A
    // folder that cannot be made private (not ours) is still used; it was chosen for us.
    platform::MakePrivateFolder(platform::ApplicationFolder());
    v.appFolder = LocalPaths::ApplicationFolderPath();
    v.cacheFolder = Created(v.appFolder + L"Cache/");
    v.rememberedAccountsFile = v.cacheFolder + L"user.dat";
    v.appSettingsFile = v.appFolder + L"config.ini";
    v.startupDone = true;
}

// The return value is copied before the lock is released, so the caller owns its text. Reading a
// per-user field also triggers the start-up work.
template <typename Field>
std::wstring Read(Field field) {
    std::lock_guard lock(valuesMutex);
    EnsureStartup(Values());
    return Values().*field;
}

template <typename Field>
// NOLINTNEXTLINE(performance-unnecessary-value-param): moved into the field; the check misses it
void Write(Field field, std::wstring value) {
    std::lock_guard lock(valuesMutex);
    Values().*field = std::move(value);
}

}  // namespace

std::wstring LocalPaths::GetAppFolder() { return Read(&PathValues::appFolder); }
std::wstring LocalPaths::GetCacheFolder() { return Read(&PathValues::cacheFolder); }
std::wstring LocalPaths::GetRememberedAccountsFile() { return Read(&PathValues::rememberedAccountsFile); }
std::wstring LocalPaths::GetAppSettingsFile() { return Read(&PathValues::appSettingsFile); }
std::wstring LocalPaths::GetCurrentAccount() { return Read(&PathValues::currentAccount); }
void LocalPaths::SetCurrentAccount(std::wstring account) { Write(&PathValues::currentAccount, std::move(account)); }
std::wstring LocalPaths::GetCurrentPassword() { return Read(&PathValues::currentPassword); }
void LocalPaths::SetCurrentPassword(std::wstring password) { Write(&PathValues::currentPassword, std::move(password)); }
std::wstring LocalPaths::GetUserFolder() { return Read(&PathValues::userFolder); }
std::wstring LocalPaths::GetUserSettingsFile() { return Read(&PathValues::userSettingsFile); }
std::wstring LocalPaths::GetImageCacheFolder() { return Read(&PathValues::imageCacheFolder); }
std::wstring LocalPaths::GetDownloadFolder() { return Read(&PathValues::downloadFolder); }
void LocalPaths::SetDownloadFolder(std::wstring folder) { Write(&PathValues::downloadFolder, std::move(folder)); }

bool LocalPaths::IsSignedIn() {
    std::lock_guard lock(valuesMutex);
    return Values().signedIn;
}

// The paths are built before locking because MakeUserFolder and MakeImageCacheFolder go through
// getters that take the same mutex. The download folder is reset to the default under the user
// folder, replacing a value set earlier with SetDownloadFolder.
void LocalPaths::OnLoginSucceeded() {
    const std::wstring userFolder = MakeUserFolder(GetCurrentAccount());
    const std::wstring imageCacheFolder = MakeImageCacheFolder();
    const std::wstring downloadFolder = Created(userFolder + L"Download/");
    std::lock_guard lock(valuesMutex);
    PathValues& values = Values();
    values.signedIn = true;
    values.userFolder = userFolder;
    values.userSettingsFile = userFolder + L"config.ini";
    values.imageCacheFolder = imageCacheFolder;
    values.downloadFolder = downloadFolder;
}

// Only the values in memory are emptied; the folders and their files stay on disk for the next
// login.
void LocalPaths::OnLogoutSucceeded() {
    std::lock_guard lock(valuesMutex);
    PathValues& values = Values();
    values.signedIn = false;
    values.userFolder.clear();
    values.userSettingsFile.clear();
    values.imageCacheFolder.clear();
    values.downloadFolder.clear();
}

// Dropping the flag and recomputing happen under one lock, so no reader meets a half-updated
// record. Per-user paths keep their values until the next login.
void LocalPaths::InitAtStart() {
    std::lock_guard lock(valuesMutex);
    Values().startupDone = false;
    EnsureStartup(Values());
}

std::wstring LocalPaths::ApplicationFolderPath() { return WithSlash(FromLocalPath(platform::ApplicationFolder())); }

std::wstring LocalPaths::MakeCacheFolder() { return Created(GetAppFolder() + L"Cache/"); }

// Needs a completed login: the user folder is empty before that.
std::wstring LocalPaths::MakeDefaultDownloadFolder() { return Created(GetUserFolder() + L"Download/"); }

std::wstring LocalPaths::UserSettingsFilePath() { return GetUserFolder() + L"config.ini"; }

std::wstring LocalPaths::MakeImageCacheFolder() {
    const std::wstring images = Created(GetCacheFolder() + L"images/");
    return Created(images + AccountDigest(GetCurrentAccount()) + L"/");
}

std::wstring LocalPaths::MakeUserFolder(const std::wstring& account) {
    return Created(GetAppFolder() + AccountDigest(account) + L"/");
}

// A digest gives a folder name of fixed length, whatever characters the account holds. Changing
// the text conversion or the digest would lead existing accounts to new, empty folders.
std::wstring LocalPaths::AccountDigest(const std::wstring& account) { return AnsiToWide(Md5Hex(WideToAnsi(account))); }
