#pragma once
// The used-space display: the wrapper asks the service for the user's space; the handler (UI
// thread) shows "used/total" and the share used on a progress bar, and says when the space is full.

#include "duilib/UIlib.h"

#include <json/json.h>

inline constexpr wchar_t kSpaceFullNotice[] = L"网盘空间已满";

// `bar` (may be null) must live until the result has been handled.
void RequestUsedSpace(DuiLib::CProgressUI* bar);

// The result handler; `bar` is a CProgressUI* or null.
void ShowUsedSpace(Json::Value& result, void* bar);
