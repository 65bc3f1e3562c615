/*
 * Resolves a skin tag in three steps: the pages listed here, then the panels, then the shared
 * control factory, which gets whatever is left. One class serves both MyNetDisk and MyShare, told
 * apart by its constructor argument.
 */
#include "shell/MainWndBuilder.h"

#include "drive/NetDiskWnd.h"
#include "drive/photos/PhotoView.h"
#include "duilib/UIlib.h"
#include "shell/MainWndPanels.h"
#include "transfer/ui/TransStatusWnd.h"

#include <string_view>

DuiLib::CControlUI* CMainWndBuilder::CreateControl(DuiLib::LPCTSTR pstrClass) {
    const std::wstring_view tag(pstrClass);
    if (tag == L"MyTransStatus") return new CTransStatusWnd();
    if (tag == L"MyNetDisk") return new CNetDiskWnd(CNetDiskWnd::kOwnSpace);
    if (tag == L"MyShare") return new CNetDiskWnd(CNetDiskWnd::kSharedSpace);
    if (tag == L"MyPhoto") return new CPhotoDiskWnd;
    if (DuiLib::CControlUI* panel = CreatePanelControl(pstrClass)) return panel;
    return m_controls.CreateControl(pstrClass);
}
