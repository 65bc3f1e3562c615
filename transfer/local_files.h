#pragma once

#include <cstddef>
#include <string>

// Moves a finished partial file to its final path, refusing to replace a file that is there;
// false (and nothing moved) when the target exists or the move fails.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// True when something (a file, a folder, a dangling link) is at path.
bool PathIsTaken(const std::string& path);

// True when a new download may write path: neither it nor its partial file ("<path>.tmp") is
// taken. Whatever sits at the partial file's name (a file a sharer named so, a link another user
// put into a shared folder) is never written.
bool DownloadPathIsFree(const std::string& path);

// A remote name made safe as one local path component that is not hidden: "/" and NUL become "_",
// and so do leading dots ("." and ".." included); the empty name becomes "_"; a name too long
// for the file system is cut (FitFileName), keeping a short extension.
std::string SafeFileName(const std::string& remoteName);

// The longest local file name we write, in bytes: Linux file systems hold 255, and a download
// writes "<name>.tmp" until it is complete. The service allows longer names.
constexpr std::size_t kMaxFileNameBytes = 255 - 4;

// stem + tail (UTF-8), with the stem cut at a character boundary where the whole would not fit
// kMaxFileNameBytes; tail is an extension or a " (n)" number and stays whole.
std::string FitFileName(const std::string& stem, const std::string& tail);

// The name cut by FitFileName, keeping a short extension.
std::string FitFileName(const std::string& name);
