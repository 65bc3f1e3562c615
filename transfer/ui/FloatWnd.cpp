/*
 * Shows the pending upload and download counts in a small window and passes the user's actions on.
 * InitWindow looks up the controls, publishes the window as the current one and attaches the drop
 * target. After that SetUnfolded changes size and list visibility together, while Recount and
 * Clear set the counts before ShowCounts displays them. Double clicks and menu choices go to the
 * host; dropped paths go to the client library, whose completion callback reports a failure back
 * through the host.
 */
#include "transfer/ui/FloatWnd.h"

#include "client/marlet_client.h"
#include "client/ui_reply.h"
#include "controls/MenuWnd.h"
#include "platform/desktop/file_drop_target.h"
#include "transfer/task_manager.h"
#include "transfer/ui/DesktopPlacement.h"

#include <QGuiApplication>

#include <array>

using namespace DuiLib;

namespace {

// Set by InitWindow and cleared by OnFinalMessage or the destructor, whichever runs first, so
// users of Current() must test for null. No lock guards it.
FloatWnd* current = nullptr;

// Lowest result code reported as an unreachable service: 99900 selects that text, 99899 the one
// for an unknown error.
constexpr int kServiceUnreachable = 99900;

// The items of the tray menu whose actions the main window carries out.
constexpr std::array<std::wstring_view, 8> kTrayMenuItems = {L"shell_icon_menu_show_frame",
                                                             L"shell_icon_menu_show_float",
                                                             L"shell_icon_menu_open_url",
                                                             L"shell_icon_menu_exit",
                                                             L"user_menu_logout",
                                                             L"user_menu_login",
                                                             L"user_menu_reg",
                                                             L"shell_icon_menu_show_settings"};

// Completion of the drop's upload request (it completes before FmUploadFiles returns).
void UploadAdded(Json::Value& result, void* window) {
    // A result without a "code" is not taken as success: it falls through to the unknown-error
    // text.
    if (result.isMember("code") && result["code"].asInt() == 0) return;
    const bool unreachable = result.isMember("code") && result["code"].asInt() >= kServiceUnreachable;
    BorrowedContext<FloatWnd>(window)->ReportUploadFailure(unreachable ? L"添加上传任务失败，服务器没响应或响应错误"
                                                                       : L"添加上传任务失败，未知错误");
}

}  // namespace

FloatWnd::FloatWnd(IFloatWndHost* host) : m_host(host) {}

FloatWnd::~FloatWnd() {
    // The comparison matters when another window has been initialised since: its pointer must
    // survive the end of this one.
    if (current == this) current = nullptr;
}

FloatWnd* FloatWnd::Current() { return current; }

void FloatWnd::InitWindow() {
    m_logo = static_cast<CButtonUI*>(m_PaintManager.FindControl(L"float_wnd_logo"));
    m_list = static_cast<CListUI*>(m_PaintManager.FindControl(L"float_wnd_list"));
    m_uploadLabel = static_cast<CLabelUI*>(m_PaintManager.FindControl(L"float_wnd_upload_label"));
    m_downloadLabel = static_cast<CLabelUI*>(m_PaintManager.FindControl(L"float_wnd_download_label"));
    m_band = m_PaintManager.FindControl(L"float_wnd_HL");
    m_column = m_PaintManager.FindControl(L"float_wnd_VL");
    current = this;
    // The handler captures `this`, so the target must go before the window does; OnFinalMessage
    // resets it first for that reason.
    m_dropTarget =
        std::make_unique<platform::FileDropTarget>(GetHWND(), [this](const QStringList& paths, platform::DropEffect) {
            std::vector<std::string> local;
            for (const QString& path : paths) local.push_back(path.toStdString());
            UploadDroppedFiles(local);
        });
    GetHWND()->setFocus();
    SetUnfolded(false);
    ShowCounts();
    // On a 1920 × 1080 desktop starting at 0,0 the window lands at 1770,780, which leaves 44
    // pixels to the right of its 106.
    const RECT desktop = transfer_ui::DesktopArea(POINT{});
    MoveWindow(desktop.right - kRightOffset, desktop.bottom - kBottomOffset);
}

void FloatWnd::OnFinalMessage(HWND hWnd) {
    m_dropTarget.reset();
    if (current == this) current = nullptr;
    WindowImplBase::OnFinalMessage(hWnd);
}

void FloatWnd::SetUnfolded(bool unfolded) {
    ResizeClient(kWidth, unfolded ? kUnfoldedHeight : kFoldedHeight);
    if (m_list) m_list->SetVisible(unfolded);
}

// The list's own visibility serves as the fold state, so there is no separate flag to keep in
// step.
bool FloatWnd::IsUnfolded() const { return m_list && m_list->IsVisible(); }

void FloatWnd::Recount() {
    CTaskManager* manager = CTaskManager::GetInstance();
    m_uploadCount = static_cast<int>(manager->GetUploadingTasks().size());
    m_downloadCount = static_cast<int>(manager->GetDownloadingTasks().size());
    ShowCounts();
    // Recounting can fold the window but does not unfold it; that is left to the logo click and to
    // callers of SetUnfolded.
    if (m_uploadCount == 0 && m_downloadCount == 0) SetUnfolded(false);
}

void FloatWnd::Clear() {
    m_uploadCount = 0;
    m_downloadCount = 0;
    if (m_list) m_list->RemoveAll();
    ShowCounts();
    SetUnfolded(false);
}

void FloatWnd::ShowCounts() {
    // One flag drives both labels: with 2 uploads and no downloads, the label with 0 is shown too.
    const bool pending = m_uploadCount > 0 || m_downloadCount > 0;
    // The label named for downloads shows the uploads and the other way round.
    if (m_downloadLabel) {
        m_downloadLabel->SetText(std::to_wstring(m_uploadCount) + L"个上传");
        m_downloadLabel->SetVisible(pending);
    }
    if (m_uploadLabel) {
        m_uploadLabel->SetText(std::to_wstring(m_downloadCount) + L"个下载");
        m_uploadLabel->SetVisible(pending);
    }
    if (m_band) m_band->SetBkImage(pending ? L"win_float_bk.png" : L"win_float.png");
}

void FloatWnd::Notify(TNotifyUI& msg) {
    if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == m_logo) {
        // A toggle that yields true only for a hidden list with rows; a missing, visible or empty
        // list folds the window.
        SetUnfolded(m_list && !m_list->IsVisible() && m_list->GetCount() > 0);
        return;
    }
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK && msg.pSender) {
        const std::wstring name = msg.pSender->GetName();
        // Item clicks with other names, such as those from list rows, are ignored here.
        for (std::wstring_view item : kTrayMenuItems)
            if (name == item) m_host->OnTrayMenuItem(name);
    }
}

LRESULT FloatWnd::HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) {
    // Each half is read as a signed 16-bit value, because positions left of or above the primary
    // screen are negative: 0xFFF6 becomes -10, not 65526.
    const POINT pointer{static_cast<short>(lParam & 0xFFFF), static_cast<short>((lParam >> 16) & 0xFFFF)};
    switch (msg) {
        case WM_NCMOUSEMOVE:
            // While the left button is held the window stays where the drag puts it; the next move
            // without the button pulls it back inside.
            if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) KeepOnDesktop();
            handled = true;
            return 0;
        case WM_NCLBUTTONDBLCLK:
            m_host->ShowMainWindow();
            handled = true;
            return 0;
        case WM_NCRBUTTONDOWN:
            OpenMenu(pointer);
            handled = true;
            return 0;
        default:
            return WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
    }
}

void FloatWnd::KeepOnDesktop() {
    const RECT window = GetWindowRect();
    const RECT kept = transfer_ui::KeptInside(window, transfer_ui::DesktopArea(POINT{window.left, window.top}));
    if (kept.left != window.left || kept.top != window.top) MoveWindow(kept.left, kept.top);
}

void FloatWnd::OpenMenu(POINT at) {
    auto* menu = new CMenuWnd();
    if (!menu->Init(m_PaintManager.GetRoot(), L"shell_iocn_menu.xml", L"", at)) return;
    const RECT placed = menu->GetWindowRect();
    // Init has already placed the menu, so it is moved only if the flipped rectangle differs from
    // the one it has.
    const RECT flipped = transfer_ui::MenuFlippedInside(placed, transfer_ui::DesktopArea(at));
    if (!(flipped == placed)) menu->MoveWindow(flipped.left, flipped.top);
    m_host->SetUpTrayMenu(*menu);
}

void FloatWnd::UploadDroppedFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> kept;
    for (const std::string& path : paths)
        if (!path.empty()) kept.push_back(path);
    // No request is made if only empty paths were dropped. `this` serves as the callback's context
    // and must stay alive until the call returns.
    if (!kept.empty()) MarletClient::FmUploadFiles("1", kept, "", &UploadAdded, this);
}

void FloatWnd::ReportUploadFailure(const std::wstring& text) { m_host->ShowNotice(kUiNoticeFailure, text); }
