#pragma once
// Finds a drive page's controls by its prefix: the views and anything that shows a page's
// contents look them up the same way.

#include "drive/DiskViewState.h"
#include "duilib/UIlib.h"

#include <string>

// The controls named prefix + suffix below `root` (the whole window when null); a control the
// skin lacks stays null, and the toolbar holds only the buttons and groups the skin has.
DiskViewControls FindDiskViewControls(DuiLib::CPaintManagerUI& manager, DuiLib::CControlUI* root,
                                      const std::wstring& prefix);
