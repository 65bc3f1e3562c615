#pragma once
// A showcase of the file lists: the same generated folder as rows and as tiles.
#include "controls/MainBuilderCallback.h"
#include "duilib/UIlib.h"

namespace DuiLib {

class CMultiListUI;
class CTileListUI;

class CFileViewsWnd : public WindowImplBase {
public:
    // quitOnClose: end the application's event loop when the window goes away.
    explicit CFileViewsWnd(bool quitOnClose = false) : m_bQuitOnClose(quitOnClose) {}

    LPCTSTR GetWindowClassName() const override { return L"MarletFileViews"; }
    CDuiString GetSkinFolder() override { return L"gallery"; }
    CDuiString GetSkinFile() override { return L"file_views.xml"; }
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return m_builder.CreateControl(pstrClass); }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;

    CMultiListUI* GetFileList() const;
    CTileListUI* GetTileView() const;

    static constexpr int kItemCount = 500;

private:
    void UpdateStatus();

    bool m_bQuitOnClose;
    CMainBuilderCallback m_builder;
};

}  // namespace DuiLib
