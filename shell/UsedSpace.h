#pragma once
// The used-space display: the wrapper asks the service for the user's space; the handler (UI
// thread) shows "used/total" and the share used on a progress bar, and says when the space is full.

#include "duilib/UIlib.h"

#include <json/json.h>

#include <vector>

inline constexpr wchar_t kSpaceFullNotice[] = L"网盘空间已满";

// `bar` (may be null) must live until the result has been handled.
void RequestUsedSpace(DuiLib::CProgressUI* bar);
// One request for several bars (each may be null; all must live until the result has been
// handled): every bar is filled, and a full space is told once.
void RequestUsedSpaceOnBars(std::vector<DuiLib::CProgressUI*> bars);

// The result handler; `bar` is a CProgressUI* or null.
void ShowUsedSpace(Json::Value& result, void* bar);
