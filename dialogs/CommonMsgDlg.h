#pragma once
// A notice, completion or warning with OK (Return) and, when asked for, Cancel (Escape closes).

#include "dialogs/CommonDialog.h"

class CCommonMsgDlg : public CCommonDialog {
public:
    enum Kind { kNotice = 1, kDone = 2, kWarning = 3 };

    // Shows `text` of `kind` in a dialog owned by `owner`: 1 for OK, 0 for close, cancel or Escape.
    static DuiLib::UINT Show(DuiLib::HWND owner, int kind, const std::wstring& text, bool showCancel = false);

    CCommonMsgDlg(int kind, bool showCancel) : m_kind(kind), m_showCancel(showCancel) {}

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"Common_Msg_Dlg"; }
    DuiLib::CDuiString GetSkinFile() override { return L"Common_Msg_Dlg.xml"; }

protected:
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    bool ResponseDefaultKeyEvent(DuiLib::WPARAM key) override;

private:
    int m_kind;
    bool m_showCancel;
};
