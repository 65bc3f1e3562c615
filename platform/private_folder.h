#pragma once

#include <filesystem>

namespace platform {

// True when path is a folder (not a link to one) of this user that only this user may enter:
// mode 0700.
bool IsPrivateFolder(const std::filesystem::path& path);

// Makes folder one that only this user may enter: created with mode 0700 (missing parents take
// the umask), or an existing folder of this user tightened to 0700. False when it cannot be made
// so: another user's folder, a link, a file, or no permission.
bool MakePrivateFolder(const std::filesystem::path& folder);

// A new folder only this user may enter, named "<prefix>" followed by six random characters;
// empty when none can be made.
std::filesystem::path NewPrivateFolder(const std::filesystem::path& prefix);

// folder when it is, or is now made, a private folder of this user; else (somebody else made it,
// or made it open to others) a new private folder beside it, named after it, which is empty when
// none can be made. An existing folder is never changed: it may not be ours to change.
std::filesystem::path PrivateFolderOrNew(const std::filesystem::path& folder);

}  // namespace platform
