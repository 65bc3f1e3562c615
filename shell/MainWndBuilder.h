#pragma once
// The main window's tags. The transfer page, settings page, user panel and contacts list are their
// own controls; the other pages are empty containers carrying the names the window looks up until their own
// controls exist; the splitter and the link button come from the program's control factory.

#include "controls/MainBuilderCallback.h"

class CMainWndBuilder : public DuiLib::IDialogBuilderCallback {
public:
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR pstrClass) override;

private:
    DuiLib::CMainBuilderCallback m_controls;
};
