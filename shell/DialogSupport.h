#pragma once
// What the login and registration dialogs share: the kind of window they are and clicks that
// reach their handlers the way a pressed button's would.

#include "duilib/UIlib.h"

namespace dialog_support {

// A frameless popup dialog; the skin draws its border and caption band.
inline constexpr DuiLib::DWORD kDialogStyle =
    DuiLib::WS_POPUP | DuiLib::WS_SYSMENU | DuiLib::WS_VISIBLE | DuiLib::WS_CLIPSIBLINGS | DuiLib::WS_CLIPCHILDREN;

// Queues a "click" from `button`, handled once the current notification is done.
inline void PostClick(DuiLib::CPaintManagerUI& manager, DuiLib::CControlUI* button) {
    if (button) manager.SendNotify(button, DUI_MSGTYPE_CLICK, 0, 0, true);
}

inline bool IsFrom(const DuiLib::TNotifyUI& msg, const wchar_t* type, const wchar_t* name) {
    return msg.sType == type && msg.pSender && msg.pSender->GetName() == name;
}

}  // namespace dialog_support
