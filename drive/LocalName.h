#pragma once
// Remote names become local file names (downloads, thumbnails, "save as"). A remote name is one
// path component at most: it never reaches outside the folder it is joined to.

#include <string>

// The name with every "/" and NUL replaced by "_"; a name that is empty, "." or ".." becomes as
// many "_" (at least one).
std::wstring LocalNameFor(const std::wstring& remoteName);
