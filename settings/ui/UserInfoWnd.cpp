/*
 * Loads the panel's content from an XML layout, then shows the signed-in account and opens the
 * user menu. The constructor only creates the controls; Bind looks them up through m_pManager, so
 * it fails until the panel belongs to a window. Until Bind has found the account label,
 * ShowAccount does nothing.
 */
#include "settings/ui/UserInfoWnd.h"

#include "controls/MenuWnd.h"

#include <QString>
#include <QWidget>

using namespace DuiLib;

namespace settings_ui {

UserInfoWnd::UserInfoWnd() {
    CDialogBuilder builder;
    if (CControlUI* content = builder.Create(L"UserInfo.xml"))
        Add(content);
    else
        qWarning("UserInfo.xml builds nothing: %s", qUtf8Printable(QString::fromStdWString(builder.GetLastError())));
}

bool UserInfoWnd::Bind() {
    if (!m_pManager) return false;
    m_picture = m_pManager->FindControl(L"lbluserImage");
    m_menuButton = m_pManager->FindControl(L"btnShowUsrCntMenu");
    m_account = m_pManager->FindControl(L"lblusernick");
    return m_picture && m_menuButton && m_account;
}

void UserInfoWnd::ShowAccount(const std::wstring& account) {
    if (m_account) m_account->SetText(account);
}

bool UserInfoWnd::ShowUserMenu(CControlUI* clicked, POINT point) {
    if (!m_pManager || !clicked) return false;
    // The menu is placed in screen coordinates: with the window's client area at (300, 200), point
    // (10, 40) becomes (310, 240).
    const QPoint global = m_pManager->GetPaintWindow()->mapToGlobal(QPoint(point.x, point.y));
    const POINT onScreen{global.x(), global.y()};
    auto* menu = new CMenuWnd;
    return menu->Init(clicked, L"usermenu.xml", {}, onScreen);
}

}  // namespace settings_ui
