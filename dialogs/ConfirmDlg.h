#pragma once
// A yes/no question: Return answers yes, Escape no.

#include "dialogs/CommonDialog.h"

class CConfirmDlg : public CCommonDialog {
public:
    // Asks `question` in a dialog owned by `owner`: 1 for yes, 0 otherwise.
    static DuiLib::UINT Ask(DuiLib::HWND owner, const std::wstring& question);

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"Common_Confirm_Dlg"; }
    DuiLib::CDuiString GetSkinFile() override { return L"Common_Confirm_Dlg.xml"; }

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;
};
