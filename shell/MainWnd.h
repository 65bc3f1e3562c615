#pragma once
// The main window "marlet": the caption band with its buttons, the page switch, the notice line,
// the tray icon and menu, and the messages every other part posts to it. It runs the login
// dialog, the logout and exit sequences, and owns the end of the program.

#include "duilib/UIlib.h"
#include "shell/LoginHost.h"
#include "shell/MainWndBuilder.h"
#include "shell/MainWndPanels.h"
#include "shell/TrayMenu.h"

#include <json/json.h>

#include <functional>
#include <memory>
#include <string>

namespace platform {
class TrayIcon;
}

// What the transfer page does with the task messages (2032, 2033) once it exists.
class ITransferPage {
public:
    virtual ~ITransferPage() = default;
    virtual void InsertTask(void* task) = 0;
    virtual void UpdateTask(void* task) = 0;
};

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

class CMainWnd : public DuiLib::WindowImplBase, public ILoginHost {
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

    // A later start of the program asked for the window.
    void BringBack();
    // Ends the program without signing out (SIGTERM, SIGINT): transfers are paused and saved.
    void QuitNow();
    void SetTransferPage(ITransferPage* page) { m_transferPage = page; }

    bool IsMainWindowShown() const { return m_mainVisible; }
    bool IsQuitting() const { return m_quitting; }
    TrayMenuState MenuState() const;
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    const MainWndPanels& Panels() const { return m_panels; }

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
    void ShowTrayMenu(DuiLib::POINT at);
    void UpdateZoomButtons();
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
    std::unique_ptr<platform::TrayIcon> m_tray;
    ITransferPage* m_transferPage = nullptr;
    bool m_mainVisible = true;
    bool m_floatVisible = true;
    bool m_quitting = false;
    bool m_questionOpen = false;
    std::wstring m_account;
};
