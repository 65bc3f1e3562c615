/*
 * Builds a window from an inline skin in which two custom tags become the settings page and the
 * user panel. Creating the window makes the controls, and InitWindow then finds them by name and
 * binds them. From then on Notify routes clicks to one or the other, and HandleCustomMessage takes
 * the messages that deliver results. Tests create the window before they touch page or panel, and
 * read the public fields to see what happened.
 */
#pragma once
// A stand-in main window for the settings tests: it holds the settings page and the user panel
// under the main window's tags, forwards their notifications the way the main window does,
// delivers service results (2027) and keeps the notices (2024) it is sent.

#include "duilib/UIWindowHost.h"
#include "duilib/ui_test_support.h"
#include "settings/ui/SettingsWnd.h"
#include "settings/ui/UserInfoWnd.h"
#include "shell/SettingsServices.h"
#include "shell/result_window.h"  // tests/shell

#include <string>
#include <utility>
#include <vector>

namespace settingstest {

class SettingsHost : public DuiLib::WindowImplBase {
public:
    DuiLib::LPCTSTR GetWindowClassName() const override { return L"SettingsHost"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override {
        return L"<Window size='720,520'><Font id='0' name='Noto Sans CJK SC' size='13' default='true'/>"
               L"<VerticalLayout><UserInfoWnd name='myUserInfoWnd' height='48'/>"
               L"<MySettings name='mySettings'/></VerticalLayout></Window>";
    }
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR pstrClass) override {
        const std::wstring tag(pstrClass);
        if (tag == L"MySettings") return new settings_ui::CSettingsWnd;
        if (tag == L"UserInfoWnd") return new settings_ui::UserInfoWnd;
        return nullptr;
    }
    void InitWindow() override {
        page = static_cast<settings_ui::CSettingsWnd*>(m_PaintManager.FindControl(L"mySettings"));
        panel = static_cast<settings_ui::UserInfoWnd*>(m_PaintManager.FindControl(L"myUserInfoWnd"));
        // A control that was not found leaves its flag false, and Bind is not called on it.
        pageBound = page && page->Bind(services);
        panelBound = panel && panel->Bind();
    }
    void Notify(DuiLib::TNotifyUI& msg) override {
        // Recorded before any routing, so tests see item clicks even when the page is not bound.
        if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) itemClicks.push_back(msg.pSender->GetName());
        // The menu button goes to the panel alone; the page gets the other notifications, and only
        // once it is bound.
        if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"btnShowUsrCntMenu")
            panel->ShowUserMenu(msg.pSender, msg.ptMouse);
        else if (pageBound)
            page->HandleNotify(msg);
    }
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override {
        // Messages the helper does not take go on to the base class.
        handled = shelltest::HandleDelivery(msg, wParam, lParam, notices);
        return handled ? 0 : WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    DuiLib::CControlUI* Find(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    ShellSettingsServices services;
    // Both stay null until InitWindow has run.
    settings_ui::CSettingsWnd* page = nullptr;
    settings_ui::UserInfoWnd* panel = nullptr;
    bool pageBound = false;
    bool panelBound = false;
    shelltest::Notices notices;
    std::vector<std::wstring> itemClicks;
};

}  // namespace settingstest
