/*
 * Drives the program's session as a chain of messages: most menu choices are posted as commands,
 * and HandleCustomMessage turns them into login, logout, settings and exit. ShowLoginDialog clears
 * the pages, runs the dialog and hands a signed-in user to OnSignedIn, which fills them again.
 * FinishSignOut ends the session and posts either WM_SHOW_LOGIN or WM_QUIT_PROGRAM, which closes
 * the circle. m_quitting is shared by nearly all of it: code that has run a modal dialog tests the
 * flag afterwards, because the program may have ended inside that dialog's loop.
 */
#include "shell/MainWnd.h"

#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "client/ui_reply.h"
#include "contacts/ContactRequests.h"
#include "dialogs/CommonMsgDlg.h"
#include "dialogs/ConfirmDlg.h"
#include "drive/DriveRequests.h"
#include "drive/photos/ServiceThumbnails.h"
#include "duilib/UIWindowHost.h"
#include "platform/desktop/shell_open.h"
#include "platform/desktop/tray_icon.h"
#include "platform/failure_report.h"
#include "platform/product_links.h"
#include "settings/ui/SettingsDialog.h"
#include "shell/MainMessages.h"
#include "shell/PostLoginSetup.h"
#include "shell/SignOutReply.h"
#include "shell/UiResultDelivery.h"
#include "shell/UsedSpace.h"
#include "transfer/task_manager.h"
#include "transfer/ui/FloatWnd.h"
#include "transfer/ui/TransStatusWnd.h"

#include <QApplication>
#include <QCursor>
#include <QIcon>

#include <array>
#include <chrono>
#include <vector>

using namespace DuiLib;

namespace {

constexpr wchar_t kLogoutQuestion[] = L"是否要注销？";
constexpr wchar_t kExitQuestion[] = L"是否要退出Marlet？";
constexpr wchar_t kWelcome[] = L"亲，欢迎使用Marlet，详情请浏览网站：";
constexpr wchar_t kFloatWindowTitle[] = L"float_window";
// Drawn from marlet.svg; QIcon takes marlet@2x.png beside it on dense screens.
constexpr wchar_t kProgramIcon[] = L"marlet.png";
// Long enough for a worker to finish its request and write its row.
constexpr std::chrono::seconds kTransferPauseLimit{10};
// Uploads of one batch finish within this of each other; their space refresh is one request.
constexpr std::chrono::milliseconds kSpaceRefreshDelay{500};
// The bars showing the account's used space: the transfer page's and the remote space pages'.
constexpr std::array<const wchar_t*, 4> kSpaceBars{L"TRANS_HPprogdiskspace", L"NETDISK_HPprogdiskspace",
                                                   L"SHAREDISK_HPprogdiskspace", L"PHOTODISK_HPprogdiskspace"};

// The page options and the page each selects.
constexpr std::array<const wchar_t*, 5> kPageOptions{L"mynetdisk", L"myshare", L"myphoto", L"mytransstatus",
                                                     L"mysettings"};

// A confirmed exit gets here twice: RequestExit calls it before the sign-out, and QuitProgram
// calls it again, which also covers ends that skip the sign-out, such as QuitNow. Each call has
// its own ten-second limit.
void PauseTransfersForExit() { CTaskManager::GetInstance()->PauseAllForExit(kTransferPauseLimit); }

QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CMainWnd::CMainWnd(MainWndDialogs dialogs) : m_dialogs(std::move(dialogs)) {
    m_spaceRefresh.setSingleShot(true);
    m_spaceRefresh.setInterval(kSpaceRefreshDelay);
    // No context object is given, but the timer is a member: destroying it with the window removes
    // the connection, so the captured pointer is not used afterwards.
    QObject::connect(&m_spaceRefresh, &QTimer::timeout, [this] { RefreshUsedSpace(); });
}

// The flag goes first, so that notifications raised by the teardown are ignored. The result target
// is cleared before the queue is drained, and the draining has to happen in this destructor: in
// the base class's, messages would no longer reach this class's HandleCustomMessage.
CMainWnd::~CMainWnd() {
    m_quitting = true;
    m_handle = nullptr;
    if (m_transferPage) m_transferPage->Teardown();
    DestroyFloatWindow();
    SetUiResultTarget(nullptr);
    DropPendingMessages();
}

CControlUI* CMainWnd::CreateControl(LPCTSTR pstrClass) { return m_builder.CreateControl(pstrClass); }

void CMainWnd::InitWindow() {
    m_handle = GetHWND();
    const QIcon icon(QString::fromStdWString(CPaintManagerUI::GetResourcePath() + L"/" + kProgramIcon));
    // Every window of the program shows it, the dialogs included.
    QApplication::setWindowIcon(icon);
    m_tray = std::make_unique<platform::TrayIcon>(icon, QStringLiteral("marlet"),
                                                  [this](unsigned message, unsigned mouseMessage) {
                                                      // Posting lets the tray's callback return before a
                                                      // menu or window reacts. The mouse message travels
                                                      // in lParam, where HandleCustomMessage compares it
                                                      // with the double-click and context-click values.
                                                      PostMessage(message, 0, static_cast<LPARAM>(mouseMessage));
                                                  });
    m_tray->Show();
    if (auto* exitOption = static_cast<COptionUI*>(Find(L"ExitWnd_Btn")))
        if (CControlUI* label = Find(L"HL_ExitWnd_Lbl")) label->SetVisible(exitOption->IsSelected());
    if (CControlUI* panel = Find(L"myUserInfoWnd")) panel->SetVisible(false);
    // A skin without the page leaves the pointer null, so each later use tests it first.
    if (CControlUI* page = Find(L"myTransStatus"))
        m_transferPage = static_cast<CTransStatusWnd*>(page->GetInterface(L"TransStatusWnd"));
    if (m_transferPage) m_transferPage->FindControls();
    m_panels.Bind(m_PaintManager);
    // Both request modules get their delivery before the drive pages are bound and before a login
    // can make the pages ask for anything.
    SetContactsDelivery(ShellUiDelivery());
    SetDriveDelivery(ShellUiDelivery());
    UseServiceThumbnails();
    m_drivePages.Bind(m_PaintManager, static_cast<CTabLayoutUI*>(Find(L"frameswitch")));
    UpdateZoomButtons();
}

// Reads the atomic handle instead of calling the member PostMessage, because a worker may post
// while the UI thread is taking the window down.
void CMainWnd::PostTaskMessage(UINT message, int taskId) {
    DuiLib::PostMessage(m_handle.load(), message, 0, static_cast<LPARAM>(taskId));
}

void CMainWnd::RequestSpace(CProgressUI* bar) { RequestUsedSpace(bar); }

// A running timer is not restarted, so a steady stream of uploads cannot put the refresh off.
// Uploads ending at 0, 200 and 450 ms share the refresh at about 500 ms; one ending at 600 ms
// starts the next wait.
void CMainWnd::UploadFinished() {
    if (!m_spaceRefresh.isActive()) m_spaceRefresh.start();
}

void CMainWnd::RefreshUsedSpace() {
    // Tested here and not when the timer starts, since the user may sign out or quit during the
    // delay.
    if (m_quitting || !LocalPaths::IsSignedIn()) return;
    std::vector<CProgressUI*> bars;
    for (const wchar_t* name : kSpaceBars)
        if (auto* bar = static_cast<CProgressUI*>(Find(name))) bars.push_back(bar);
    RequestUsedSpaceOnBars(std::move(bars));
}

// Minimizing leaves m_mainVisible true, so both have to be asked.
bool CMainWnd::IsMainWindowHidden() const { return !m_mainVisible || IsMinimized(); }

void CMainWnd::SetUpTrayMenu(CMenuWnd& menu) { SetUpTrayMenuItems(menu.GetPaintManager(), MenuState()); }

void CMainWnd::OnTrayMenuItem(const std::wstring& itemName) {
    if (!m_quitting) OnMenuItem(itemName);
}

void CMainWnd::ShowNotice(int kind, const std::wstring& text) { PostNotice(kind, text); }

// Built afresh for each menu, so the items match the moment it opens. A registration callback that
// was not supplied counts as a closed dialog.
TrayMenuState CMainWnd::MenuState() const {
    return {LocalPaths::IsSignedIn(), m_mainVisible, m_floatVisible,
            m_dialogs.isRegistrationOpen && m_dialogs.isRegistrationOpen(), settings_ui::IsSettingsDialogOpen()};
}

// The first taker ends the search: panels, then the transfer page, then the drive pages, and last
// the window's own buttons, page options and menu items. A new control whose name one of the
// earlier takers claims would not reach OnClick.
void CMainWnd::Notify(TNotifyUI& msg) {
    if (m_quitting) return;
    if (m_panels.HandleNotify(msg)) return;
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        OnWindowInit();
        return;
    }
    // The page knows its own controls: its tree, rows, buttons and list headers.
    if (m_transferPage && m_transferPage->HandleNotify(msg)) return;
    if (m_drivePages.HandleNotify(msg, GetHWND())) return;
    if (msg.sType == DUI_MSGTYPE_CLICK)
        OnClick(msg);
    else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED)
        OnSelectChanged(msg);
    else if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender)
        OnMenuItem(msg.pSender->GetName());
}

void CMainWnd::OnWindowInit() {
    // Set before the login dialog runs, because that dialog's loop is already delivering results
    // while this method waits.
    SetUiResultTarget(GetHWND());
    if (m_dialogs.loadRememberedAccounts) m_dialogs.loadRememberedAccounts();
    const std::wstring cache = LocalPaths::GetCacheFolder();
    MarletClient::Config.SetTempFolder(WideToAnsi(cache));
    MarletClient::Config.SetLogFile(WideToAnsi(cache + L"marletlog.txt"));
    ShowLoginDialog(0);
    // The dialog ran modally inside the call above. An exit chosen there, or a dialog that could
    // not be created, has already gone through QuitProgram, so the pages are left alone.
    if (m_quitting) return;
    if (auto* pages = static_cast<CTabLayoutUI*>(Find(L"frameswitch"))) pages->SelectItem(0);
    if (auto* first = static_cast<COptionUI*>(Find(kPageOptions[0]))) first->Selected(true, false);
    SetWelcomeLine();
}

void CMainWnd::SetWelcomeLine() {
    if (CControlUI* line = Find(L"lblnotifymsg"))
        line->SetText(kWelcome + Utf8(platform::LoadProductLinks().webSite).toStdWString());
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName();
    // Closing hides the window and the program goes on in the tray. The floating window is given
    // the flag it already has, which applies the user's choice again without changing it.
    if (name == L"closeBtn") {
        SetMainWindowShown(false);
        SetFloatWindowShown(m_floatVisible);
    } else if (name == L"lblnotifymsg") {
        platform::OpenWebAddress(Utf8(platform::LoadProductLinks().webPage));
    } else if (name == L"minBtn") {
        // Sent as a system command, like the two below, so that HandleCustomMessage also swaps the
        // zoom buttons and, for maximize and restore, realigns the list columns.
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    } else if (name == L"maxBtn") {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    } else if (name == L"restoreBtn") {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    } else if (name == L"settingBtn") {
        // The menu wants screen coordinates, as the tray click supplies from the cursor, while the
        // notification carries client ones.
        ShowTrayMenu(ClientToScreen(msg.ptMouse));
    } else if (name == L"lbluserImage") {
        // The user picture asks for a new login, as the user menu's login item does.
        PostMessage(WM_MENU_COMMAND, kCommandLogin, 0);
    } else if (name == L"ExitWnd_Btn") {
        if (CControlUI* label = Find(L"HL_ExitWnd_Lbl"))
            label->SetVisible(static_cast<COptionUI*>(msg.pSender)->IsSelected());
    }
}

// An option that loses its selection can notify too, so only the one now selected switches the
// page. The position in kPageOptions is the tab index: myphoto is entry 2 and selects page 2.
// Reordering either the array or the skin's tabs alone would open the wrong page.
void CMainWnd::OnSelectChanged(TNotifyUI& msg) {
    auto* option = static_cast<COptionUI*>(msg.pSender->GetInterface(L"Option"));
    if (!option || !option->IsSelected()) return;
    const std::wstring name = msg.pSender->GetName();
    for (size_t page = 0; page < kPageOptions.size(); ++page)
        if (name == kPageOptions[page])
            if (auto* pages = static_cast<CTabLayoutUI*>(Find(L"frameswitch")))
                pages->SelectItem(static_cast<int>(page));
}

// Serves both the window's own menu and the floating window's. Commands that open dialogs are
// posted, so the menu's notification has returned before a modal loop starts; exit is the
// exception and asks its question directly. The two show items flip the current flags.
void CMainWnd::OnMenuItem(const std::wstring& item) {
    if (item == kMenuShowFrame) {
        SetMainWindowShown(!m_mainVisible);
    } else if (item == kMenuShowFloat) {
        SetFloatWindowShown(!m_floatVisible);
    } else if (item == kMenuLogout) {
        PostMessage(WM_MENU_COMMAND, kCommandLogout, 0);
    } else if (item == kMenuLogin) {
        PostMessage(WM_MENU_COMMAND, kCommandLogin, 0);
    } else if (item == kMenuRegister) {
        PostMessage(WM_MENU_COMMAND, kCommandRegister, 0);
    } else if (item == kMenuSettings) {
        PostMessage(WM_MENU_COMMAND, kCommandSettings, 0);
    } else if (item == kMenuOpenUrl) {
        platform::OpenWebAddress(Utf8(platform::LoadProductLinks().webPage));
    } else if (item == kMenuExit) {
        RequestExit();
    }
}

// The menu needs a control of this window as its owner; if the skin has no minBtn, no menu opens.
void CMainWnd::ShowTrayMenu(POINT at) {
    if (CControlUI* owner = Find(L"minBtn")) OpenTrayMenu(owner, at, MenuState());
}

void CMainWnd::SetMainWindowShown(bool shown) {
    m_mainVisible = shown;
    ShowWindow(shown);
}

// FloatWnd::Current is the one record of the window, so a second sign-in finds the window that
// ShowLoginDialog merely hid and creates no other.
void CMainWnd::CreateFloatWindow() {
    if (FloatWnd::Current()) return;
    // Not owned by the main window: it stays on the desktop while the main window is hidden.
    auto* floating = new FloatWnd(this);
    floating->Create(nullptr, kFloatWindowTitle, 0, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
}

// The flag is stored even while no floating window exists, as happens before the first sign-in.
void CMainWnd::SetFloatWindowShown(bool shown) {
    m_floatVisible = shown;
    if (FloatWnd* floating = FloatWnd::Current()) floating->ShowWindow(shown, false);
}

void CMainWnd::DestroyFloatWindow() {
    FloatWnd* floating = FloatWnd::Current();
    if (!floating) return;
    // Taken before the close, since the floating object may be gone once WM_CLOSE has been
    // handled.
    QWidget* host = floating->GetHWND();
    floating->SendMessage(WM_CLOSE, IDCANCEL);
    // Qt leaves such a deletion to the event loop, which may not turn again at the end of the
    // program. Sending the deferred delete now removes the widget before this method returns.
    QCoreApplication::sendPostedEvents(host, QEvent::DeferredDelete);
}

void CMainWnd::UpdateZoomButtons() {
    const bool maximized = IsMaximized();
    if (CControlUI* maxBtn = Find(L"maxBtn")) maxBtn->SetVisible(!maximized);
    if (CControlUI* restoreBtn = Find(L"restoreBtn")) restoreBtn->SetVisible(maximized);
}

LRESULT CMainWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Once the program ends, messages only give back what they own.
    if (m_quitting && msg != WM_CLOSE && msg != WM_DESTROY && msg != WM_SIZE) {
        // A notice's lParam owns its text; the returned pointer is discarded here, which frees it.
        // Results are released in the same spirit by the next line, without running their
        // handlers.
        if (msg == WM_UI_NOTICE) TakeNoticeText(lParam);
        if (msg == WM_UI_RESULT) DropUiResult(wParam, lParam);
        return 0;
    }
    try {
        switch (msg) {
            case platform::kTrayIconMessage:
                // A double click does nothing while signed out, because the login dialog stands in
                // for the main window then.
                if (lParam == platform::kTrayDoubleClick && LocalPaths::IsSignedIn()) SetMainWindowShown(true);
                if (lParam == platform::kTrayContextClick) {
                    const QPoint at = QCursor::pos();
                    ShowTrayMenu({at.x(), at.y()});
                }
                return 0;
            case WM_UI_NOTICE:
                // The pointer keeps the text alive while the dialog runs and frees it afterwards,
                // even if showing it throws.
                if (std::unique_ptr<std::wstring> text = TakeNoticeText(lParam))
                    CCommonMsgDlg::Show(GetHWND(), static_cast<int>(wParam), *text);
                return 0;
            case WM_SHOW_LOGIN:
                // Tested on arrival, since someone may have signed in after the message was
                // posted.
                if (!LocalPaths::IsSignedIn()) ShowLoginDialog(static_cast<int>(wParam));
                return 0;
            case WM_MENU_COMMAND:
                OnCommand(wParam, lParam);
                return 0;
            case WM_UI_RESULT:
                HandleUiResult(wParam, lParam);
                return 0;
            case WM_QUIT_PROGRAM:
                QuitProgram();
                return 0;
            case WM_TRANSFER_NEW_TASK:
            case WM_TRANSFER_UPDATE_TASK:
                if (m_transferPage) m_transferPage->HandleTaskMessage(msg, wParam, lParam);
                return 0;
            case WM_SYSCOMMAND:
                if (wParam == SC_CLOSE) {
                    RequestExit();
                    return 0;
                }
                // The base class acts first: the zoom buttons and columns below depend on the
                // state and width it leaves behind.
                CWindowWnd::HandleMessage(msg, wParam, lParam);
                UpdateZoomButtons();
                if (wParam == SC_MAXIMIZE || wParam == SC_RESTORE) {
                    if (m_transferPage) m_transferPage->RealignColumns();
                    m_drivePages.RealignColumns();
                }
                return 0;
            case WM_SIZE:
                UpdateZoomButtons();
                // The base class still has to process the new size.
                handled = false;
                return 0;
            case WM_CLOSE:
                // A close request from the desktop is the user asking to exit.
                RequestExit();
                // The message counts as handled, so the base class does not close the window;
                // after a No it stays as it was. While quitting, RequestExit returns at once.
                return 0;
            default:
                handled = false;
                return 0;
        }
    } catch (...) {
        // A failing reaction must not take the message loop down with it.
        platform::ReportCurrentException("the main window's message " + std::to_string(msg));
        return 0;
    }
}

void CMainWnd::OnCommand(WPARAM command, LPARAM lParam) {
    switch (command) {
        case kCommandLogout:
            RequestLogout();
            break;
        case kCommandLogin:
            // The user picture posts this command without looking at the session, so clicking it
            // while signed in ends here.
            if (!LocalPaths::IsSignedIn()) ShowLoginDialog(static_cast<int>(lParam));
            break;
        case kCommandRegister:
            if (m_dialogs.runRegistration) m_dialogs.runRegistration();
            break;
        case kCommandSettings:
            m_panels.RunSettingsDialog(GetHWND());
            break;
        case kCommandPhotoTags:
            m_drivePages.ChoosePhotoTags(GetHWND());
            break;
        default:
            break;
    }
}

CWindowWnd* CMainWnd::OpenLoginDialog() const { return m_dialogs.activeLogin ? m_dialogs.activeLogin() : nullptr; }

void CMainWnd::ShowLoginDialog(int mode) {
    // One login dialog at a time: asking again (tray menu, a late logout reply) brings it forward.
    if (CWindowWnd* open = OpenLoginDialog()) {
        open->ShowWindow(true);
        return;
    }
    // Everything of the previous user goes before the dialog appears, including when a sign-out
    // has already cleared it.
    if (m_transferPage) m_transferPage->Teardown();
    m_drivePages.ForgetAll();
    m_panels.BeforeLoginDialog();
    SetMainWindowShown(false);
    SetFloatWindowShown(false);
    // Blocks until the dialog ends. A login reports its account through ShowSignedInAccount
    // meanwhile, so m_account is ready for OnSignedIn. A missing callback counts as a dialog that
    // could not be created and ends the program, but m_quitting is tested first so that an end
    // reached inside the dialog is not run twice.
    const bool created = m_dialogs.runLogin && m_dialogs.runLogin(*this, mode);
    if (m_quitting) return;
    if (!created) {
        QuitProgram();
        return;
    }
    if (LocalPaths::IsSignedIn()) OnSignedIn();
}

void CMainWnd::OnSignedIn() {
    RunPostLoginSetup();
    SetMainWindowShown(true);
    // Created before the flag is set, so that the flag reaches a real window. Both windows are
    // shown at each sign-in, whatever the user had hidden in the previous session.
    CreateFloatWindow();
    SetFloatWindowShown(true);
    if (CControlUI* account = Find(L"accountLbl")) account->SetText(m_account);
    if (m_transferPage) m_transferPage->Init(this);
    m_panels.OnSignedIn();
    m_drivePages.ActivateAll();
}

void CMainWnd::ShowSignedInAccount(const std::wstring& account) {
    // Kept because the caption's label is filled later, in OnSignedIn, while the panel is updated
    // right away.
    m_account = account;
    m_panels.ShowAccount(account);
}

// Restores a minimized window before showing it. While signed out the main window stays hidden,
// and the login dialog, if one is open, comes forward instead.
void CMainWnd::BringBack() {
    if (m_quitting) return;
    if (LocalPaths::IsSignedIn()) {
        if (IsMinimized()) SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        SetMainWindowShown(true);
        return;
    }
    if (CWindowWnd* login = OpenLoginDialog()) login->ShowWindow(true);
}

bool CMainWnd::AskYes(const wchar_t* question) {
    // The login dialog is not blocked by the question; its close button must not stack a second.
    if (m_questionOpen) return false;
    m_questionOpen = true;
    // Runs a nested loop in which the program can end. QuitProgram then closes the question, and
    // the test of m_quitting below keeps any answer from starting a logout or a second exit. The
    // logout and exit questions share the one flag, so either blocks the other.
    const bool yes = CConfirmDlg::Ask(GetHWND(), question) == 1;
    m_questionOpen = false;
    return yes && !m_quitting;
}

void CMainWnd::RequestLogout() {
    if (!LocalPaths::IsSignedIn()) return;
    if (!AskYes(kLogoutQuestion)) return;
    SignOut(false);
}

void CMainWnd::RequestExit() {
    if (m_quitting) return;
    if (!AskYes(kExitQuestion)) return;
    // Saved while the session still stands: the sign-out ends the user's transfers.
    PauseTransfersForExit();
    SignOut(true);
}

// Starts the request; the sequence continues in FinishSignOut when the reply arrives. The callback
// receives just the reply and the window, so the choice between logout and exit is carried by
// which static function is passed. The window is borrowed, not owned, by the reply.
void CMainWnd::SignOut(bool exiting) {
    UiReply::Borrowing(exiting ? &OnExitSignOutReply : &OnSignOutReply, this)
        .Send(ShellUiDelivery(),
              [](CallBackFunc complete, void* record) { MarletClient::UserLogout(complete, record); });
}

void CMainWnd::OnSignOutReply(Json::Value& reply, void* window) {
    BorrowedContext<CMainWnd>(window)->FinishSignOut(reply, false);
}

void CMainWnd::OnExitSignOutReply(Json::Value& reply, void* window) {
    BorrowedContext<CMainWnd>(window)->FinishSignOut(reply, true);
}

void CMainWnd::FinishSignOut(const Json::Value& reply, bool exiting) {
    const SignOutOutcome outcome = ReadSignOutReply(reply);
    if (!exiting) {
        // Posted, so that the local sign-out below is not held up by a modal dialog.
        if (!outcome.notice.empty()) PostNotice(kNoticeFailure, outcome.notice);
        // The sign-out drops the session whatever the service answered; without one the user is
        // signed out here too, and may sign in again.
        if (!outcome.signedOut && MarletClient::GetUserSession()) return;
        // Reached after a successful reply, or after a failed one that left no session. A failure
        // with the session still present has returned above, and the user stays signed in with
        // their pages intact.
        LocalPaths::OnLogoutSucceeded();
        if (m_transferPage) m_transferPage->Teardown();
        m_drivePages.ForgetAll();
        m_account.clear();
        if (CControlUI* account = Find(L"accountLbl")) account->SetText(m_account);
        m_panels.OnSignedOut();
        // Mode 1 is the login after a logout. Posting lets this reply handler finish before the
        // modal dialog starts.
        PostMessage(WM_SHOW_LOGIN, 1, 0);
        return;
    }
    // Leaving never waits for the service: a failed sign-out is told, and the session ends here.
    if (!outcome.notice.empty()) CCommonMsgDlg::Show(GetHWND(), kNoticeFailure, outcome.notice);
    // The notice was shown directly on this path, because a posted one would be closed by the quit
    // message queued right behind it.
    MarletClient::oCurrentUserSession.Store(nullptr);
    LocalPaths::OnLogoutSucceeded();
    PostMessage(WM_QUIT_PROGRAM, 1, 0);
}

void CMainWnd::QuitNow() {
    if (!m_quitting) QuitProgram();
}

void CMainWnd::QuitProgram() {
    // Set before any window closes: each closing dialog returns into code such as AskYes or
    // ShowLoginDialog, which must already see that the program is ending.
    m_quitting = true;
    SetUiResultTarget(nullptr);
    if (m_transferPage) m_transferPage->Teardown();
    DestroyFloatWindow();
    // Every other window (the login dialog, a question, a notice, a menu) closes first, so that
    // its modal run ends and it is gone before the loop ends.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        CWindowHost* host = CWindowHost::FromHwnd(widget);
        // The main window is spared here; it is hidden below and destroyed by its owner after the
        // loop has ended.
        if (host && widget != GetHWND() && host->Window()) host->Window()->Close(IDCANCEL);
    }
    if (m_tray) m_tray->Hide();
    PauseTransfersForExit();
    ShowWindow(false);
    DropPendingMessages();
    // Queued behind those closes.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

// Empties the queue by delivering it, not by deleting it: HandleCustomMessage releases what each
// message owns because m_quitting is set. Callers must set that flag first, or the results would
// run and the notices would show.
void CMainWnd::DropPendingMessages() {
    if (GetHWND()) QApplication::sendPostedEvents(GetHWND(), CWindowHost::kMessageEvent);
}
