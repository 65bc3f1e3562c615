#pragma once
// What the confirmation and message dialogs share: the skin folder, the styles they are opened
// with, the message text and the modal run. The object deletes itself with its window.

#include "duilib/UIlib.h"

#include <string>

class CCommonDialog : public DuiLib::WindowImplBase {
public:
    // Creates the window owned by `owner`, centred, with `text` in "MsgText", and runs it modally.
    // Returns the close code; the object is gone afterwards (also when its skin does not build,
    // which returns 0).
    DuiLib::UINT Run(DuiLib::HWND owner, const std::wstring& text);

    DuiLib::CDuiString GetSkinFolder() override { return L""; }

protected:
    void InitWindow() override;
    // The title and icon cell of "TitleName" and "MsgImg".
    void ShowTitle(const wchar_t* title, const wchar_t* iconAttribute);
    void PostClick(const wchar_t* buttonName);
    // True for a "click" from the control named `name`.
    static bool IsClickOn(const DuiLib::TNotifyUI& msg, const wchar_t* name);
};

// The "MsgImg" backgrounds: cells of a strip of four 36 by 36 icons.
namespace common_dialog_icons {
inline constexpr wchar_t kOther[] = L"file='commondlg_icon2.png' source='0,0,36,36'";
inline constexpr wchar_t kDone[] = L"file='commondlg_icon2.png' source='36,0,72,36'";
inline constexpr wchar_t kWarning[] = L"file='commondlg_icon2.png' source='72,0,108,36'";
inline constexpr wchar_t kNotice[] = L"file='commondlg_icon2.png' source='108,0,144,36'";
}  // namespace common_dialog_icons
