#pragma once
// Remote names become local file names (downloads, thumbnails, "save as"). A remote name is one
// path component at most: it never reaches outside the folder it is joined to.

#include <string>

// The name with every "/", NUL and leading dot replaced by "_" (so "." and ".." become "_" and
// "__", and no name is hidden); the empty name becomes "_". Too long a name is cut, keeping a
// short extension.
std::wstring LocalNameFor(const std::wstring& remoteName);
