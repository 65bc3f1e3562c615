#pragma once

#include <string>

// Moves a finished partial file to its final path, refusing to replace a file that is there;
// false (and nothing moved) when the target exists or the move fails.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// True when something (a file, a folder, a dangling link) is at path.
bool PathIsTaken(const std::string& path);

// A remote name made safe as one local path component: "/" and NUL become "_", "." and ".." and
// the empty name become "_".
std::string SafeFileName(const std::string& remoteName);
