#include "shell/MainWndBuilder.h"

#include "duilib/UIlib.h"
#include "transfer/ui/TransStatusWnd.h"

#include <QString>

#include <array>
#include <string_view>

namespace {

struct PlaceholderTag {
    std::wstring_view tag;
    bool anyCase;
};

constexpr std::array kPlaceholderTags{
    PlaceholderTag{L"UserInfoWnd", false}, PlaceholderTag{L"FriendList", true}, PlaceholderTag{L"MyNetDisk", false},
    PlaceholderTag{L"MyShare", false},     PlaceholderTag{L"MyPhoto", false},   PlaceholderTag{L"MySettings", false},
};

bool Matches(const PlaceholderTag& entry, std::wstring_view tag) {
    if (!entry.anyCase) return entry.tag == tag;
    return QString::fromWCharArray(entry.tag.data(), static_cast<qsizetype>(entry.tag.size()))
               .compare(QString::fromWCharArray(tag.data(), static_cast<qsizetype>(tag.size())), Qt::CaseInsensitive) ==
           0;
}

}  // namespace

DuiLib::CControlUI* CMainWndBuilder::CreateControl(DuiLib::LPCTSTR pstrClass) {
    const std::wstring_view tag(pstrClass);
    if (tag == L"MyTransStatus") return new CTransStatusWnd();
    for (const PlaceholderTag& entry : kPlaceholderTags)
        if (Matches(entry, tag)) return new DuiLib::CVerticalLayoutUI;
    return m_controls.CreateControl(pstrClass);
}
