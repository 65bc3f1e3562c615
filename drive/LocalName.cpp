/*
 * Makes a local file name by cleaning the remote name's ANSI form.
 */
#include "drive/LocalName.h"

#include "client/text_encoding.h"
#include "transfer/local_files.h"

std::wstring LocalNameFor(const std::wstring& remoteName) { return AnsiToWide(SafeFileName(WideToAnsi(remoteName))); }
