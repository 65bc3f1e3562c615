/*
 * Resolves the controls of one drive page into a DiskViewControls, by joining the page's prefix
 * with fixed suffixes. The same lookup serves different pages, which differ in prefix and in which
 * controls their skin has. Fixed members may end up null, while the toolbar list leaves out what
 * is not found, so callers check members for null and look toolbar entries up by suffix.
 */
#include "drive/DiskViewControls.h"

#include "controls/UIMultiList.h"
#include "controls/UITileList.h"

#include <array>

using namespace DuiLib;

namespace {

// The size must match the list: a larger number would leave null pointers at the end, from which
// the lookup below would try to build strings.
constexpr std::array<const wchar_t*, 23> kToolbarSuffixes{
    L"ButtonNewFolder",
    L"ButtonUpdate",
    L"ButtonDownload",
    L"ButtonCopy",
    L"ButtonCut",
    L"ButtonPaste",
    L"ButtonDelete",
    L"ButtonClear",
    L"ButtonRestore",
    L"ButtonRealDelete",
    L"ButtonShare",
    L"PublicDiskButtonGroup",
    L"PrivateDiskButtonGroup",
    L"PublicRecycleButtonGroup",
    L"PrivateRecycleButtonGroup",
    L"Button_Tag_Mgr",
    L"ButtonNewTag",
    L"ButtonDeleteTag",
    L"tree_style_time",
    L"tree_style_dir",
    L"ButtonSaveAt",
    L"ButtonAddFile",
    L"ButtonRemoveFile",
};

}  // namespace

DiskViewControls FindDiskViewControls(CPaintManagerUI& manager, CControlUI* root, const std::wstring& prefix) {
    // With a root, the search stays below it, so the same names elsewhere in the window are not
    // picked up.
    auto find = [&](const std::wstring& suffix) {
        return root ? manager.FindSubControlByName(root, prefix + suffix) : manager.FindControl(prefix + suffix);
    };
    DiskViewControls controls;
    // The casts do not check the class, so the skin must declare each name with the matching
    // control type. A null result stays null through the cast.
    controls.back = static_cast<CButtonUI*>(find(L"ButtonBack"));
    controls.forward = static_cast<CButtonUI*>(find(L"ButtonFront"));
    controls.refresh = static_cast<CButtonUI*>(find(L"ButtonRefresh"));
    controls.tree = static_cast<CTreeViewUI*>(find(L"dirtree"));
    controls.list = static_cast<CMultiListUI*>(find(L"TreeFileList"));
    controls.tiles = static_cast<CTileListUI*>(find(L"TreeFileView"));
    controls.listSwitch = static_cast<CTabLayoutUI*>(find(L"FileListswitch"));
    controls.showList = static_cast<COptionUI*>(find(L"btnshowlist"));
    controls.showTiles = static_cast<COptionUI*>(find(L"btnshowview"));
    for (int level = 0; level < kPathBarLevels; ++level) {
        // Skin names count from 1 and the arrays from 0: level 0 takes "ButtonFoot1" and
        // "LabelFoot1", level 24 takes "ButtonFoot25" and "LabelFoot25".
        const std::wstring number = std::to_wstring(level + 1);
        controls.pathButtons[level] = static_cast<CButtonUI*>(find(L"ButtonFoot" + number));
        controls.pathLabels[level] = static_cast<CLabelUI*>(find(L"LabelFoot" + number));
    }
    controls.pathBar = static_cast<CHorizontalLayoutUI*>(find(L"HL_FOOT_PATH"));
    controls.diskSpace = static_cast<CProgressUI*>(find(L"HPprogdiskspace"));
    controls.diskSpaceLayout = find(L"DiskSpaceLayout");
    controls.status = static_cast<CLabelUI*>(find(L"statusbar_text"));
    controls.tip = static_cast<CLabelUI*>(find(L"Message_Tip"));
    controls.searchWord = static_cast<CEditUI*>(find(L"edtSearchWord"));
    controls.search = static_cast<CButtonUI*>(find(L"btnNDSearch"));
    // The suffix is stored without the prefix, so ControlBySuffix works with the same key on each
    // page.
    for (const wchar_t* suffix : kToolbarSuffixes)
        if (CControlUI* control = find(suffix)) controls.toolbar.emplace_back(suffix, control);
    return controls;
}
