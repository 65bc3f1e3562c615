#pragma once
// The program's tags for skins: the file lists and their rows, the splitter and the link button.
#include "duilib/UIDlgBuilder.h"

namespace DuiLib {

class CMainBuilderCallback : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(LPCTSTR pstrClass) override;
};

}  // namespace DuiLib
