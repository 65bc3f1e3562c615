#pragma once

#include "platform/secret_box.h"

#include <filesystem>
#include <optional>

namespace platform {

// The key stored in `file`, or nothing when there is none or it is unreadable or malformed.
// A key file readable by others is made private (0600) on the way.
std::optional<DataKey> ReadKeyFile(const std::filesystem::path& file);

// Stores `key` in a new file readable only by its owner (0600 from the moment it exists). When
// another process created the file first, its key wins and is returned instead.
std::optional<DataKey> CreateKeyFile(const std::filesystem::path& file, const DataKey& key);

}  // namespace platform
