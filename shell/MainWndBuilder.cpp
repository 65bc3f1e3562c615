#include "shell/MainWndBuilder.h"

#include "duilib/UIlib.h"
#include "shell/MainWndPanels.h"
#include "transfer/ui/TransStatusWnd.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The pages still to come: empty containers under the names the window looks up.
constexpr std::array<std::wstring_view, 3> kPlaceholderTags{L"MyNetDisk", L"MyShare", L"MyPhoto"};

}  // namespace

DuiLib::CControlUI* CMainWndBuilder::CreateControl(DuiLib::LPCTSTR pstrClass) {
    if (std::wstring_view(pstrClass) == L"MyTransStatus") return new CTransStatusWnd();
    if (DuiLib::CControlUI* panel = CreatePanelControl(pstrClass)) return panel;
    if (std::ranges::find(kPlaceholderTags, std::wstring_view(pstrClass)) != kPlaceholderTags.end())
        return new DuiLib::CVerticalLayoutUI;
    return m_controls.CreateControl(pstrClass);
}
