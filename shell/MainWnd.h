#pragma once
// The main window "marlet": the caption band with its buttons, the page switch, the notice line,
// the tray icon and menu, and the messages every other part posts to it. It hosts the transfer
// page and the floating window, runs the login dialog, the logout and exit sequences, and owns
// the end of the program.

#include "duilib/UIlib.h"
#include "shell/DrivePageRouting.h"
#include "shell/LoginHost.h"
#include "shell/MainWndBuilder.h"
#include "shell/MainWndPanels.h"
#include "shell/TrayMenu.h"
#include "transfer/ui/FloatWndHost.h"
#include "transfer/ui/TransStatusHost.h"

#include <json/json.h>

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CTransStatusWnd;

namespace platform {
class TrayIcon;
}

// The dialogs the main window opens but does not build itself.
struct MainWndDialogs {
    // Runs the login dialog modally in a mode (0 at start, 1 after a logout); false when it
    // could not be created.
    std::function<bool(ILoginHost& host, int mode)> runLogin;
    // The login dialog on screen, or null.
    std::function<DuiLib::CWindowWnd*()> activeLogin;
    // Runs the registration dialog modally without owner.
    std::function<void()> runRegistration;
    std::function<bool()> isRegistrationOpen;
    // Reads the remembered accounts before the first login dialog.
    std::function<void()> loadRememberedAccounts;
};

class CMainWnd : public DuiLib::WindowImplBase, public ILoginHost, public ITransStatusHost, public IFloatWndHost {
public:
    explicit CMainWnd(MainWndDialogs dialogs);
    ~CMainWnd() override;

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"marlet"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"UISkin.xml"; }
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR pstrClass) override;
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override;
    // The program owns the window for its whole run and destroys it after the loop has ended.
    void OnFinalMessage(DuiLib::HWND) override {}

    void RequestExit() override;
    void RequestLogout() override;
    void ShowSignedInAccount(const std::wstring& account) override;

    // The transfer page's host; PostTaskMessage may be called from any thread.
    void PostTaskMessage(DuiLib::UINT message, int taskId) override;
    void RequestSpace(DuiLib::CProgressUI* bar) override;
    // Uploads finishing together refresh the space bars once, a moment after the first.
    void UploadFinished() override;
    bool IsMainWindowHidden() const override;

    // The floating window's host.
    void SetUpTrayMenu(DuiLib::CMenuWnd& menu) override;
    void OnTrayMenuItem(const std::wstring& itemName) override;
    void ShowMainWindow() override { BringBack(); }
    void ShowNotice(int kind, const std::wstring& text) override;

    // A later start of the program asked for the window.
    void BringBack();
    // Ends the program without signing out (SIGTERM, SIGINT): transfers are paused and saved.
    void QuitNow();

    bool IsMainWindowShown() const { return m_mainVisible; }
    bool IsFloatWindowShown() const { return m_floatVisible; }
    bool IsQuitting() const { return m_quitting; }
    TrayMenuState MenuState() const;
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    const MainWndPanels& Panels() const { return m_panels; }
    const CDrivePageRouting& DrivePages() const { return m_drivePages; }

private:
    void OnWindowInit();
    void OnClick(DuiLib::TNotifyUI& msg);
    void OnSelectChanged(DuiLib::TNotifyUI& msg);
    void OnMenuItem(const std::wstring& item);
    void OnCommand(DuiLib::WPARAM command, DuiLib::LPARAM lParam);
    void ShowLoginDialog(int mode);
    DuiLib::CWindowWnd* OpenLoginDialog() const;
    void OnSignedIn();
    void SetMainWindowShown(bool shown);
    // Created on the first sign-in; shown while its flag is set.
    void CreateFloatWindow();
    void SetFloatWindowShown(bool shown);
    // Gone at once, so that nothing in it reaches this window afterwards.
    void DestroyFloatWindow();
    void ShowTrayMenu(DuiLib::POINT at);
    void UpdateZoomButtons();
    // One request for the account's space fills every page's space bar.
    void RefreshUsedSpace();
    void SetWelcomeLine();
    // Asks in the confirmation dialog; false for no, while another question is open, or once quitting.
    bool AskYes(const wchar_t* question);
    void SignOut(bool exiting);
    static void OnSignOutReply(Json::Value& reply, void* window);
    static void OnExitSignOutReply(Json::Value& reply, void* window);
    void FinishSignOut(const Json::Value& reply, bool exiting);
    // The end of the program: nothing more reaches the window, the tray icon goes, transfers
    // are paused and saved, every event loop ends.
    void QuitProgram();
    // Frees what posted results and notices still own, without running or showing them.
    void DropPendingMessages();

    MainWndDialogs m_dialogs;
    CMainWndBuilder m_builder;
    MainWndPanels m_panels;
    CDrivePageRouting m_drivePages;
    std::unique_ptr<platform::TrayIcon> m_tray;
    CTransStatusWnd* m_transferPage = nullptr;
    // Kept from creation for the workers' posts: a post to a destroyed window is dropped.
    std::atomic<DuiLib::HWND> m_handle{nullptr};
    QTimer m_spaceRefresh;
    bool m_mainVisible = true;
    bool m_floatVisible = true;
    bool m_quitting = false;
    bool m_questionOpen = false;
    std::wstring m_account;
};
