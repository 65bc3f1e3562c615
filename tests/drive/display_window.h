/*
 * Assembles a small drive skin as text, opens it in a 640 by 420 test window and collects the
 * controls a drive view works with. OpenDisplayWindow comes first, because the controls exist only
 * once the window has been created; FindDisplayControls then searches that window's paint manager.
 * The skin names its controls with NETDISK_, so that is the prefix to search with. Class names the
 * builder asks the window for go on to the main program's builder callback, so the list and the
 * tiles are the same kinds of control as there.
 */
#pragma once
// A drive view's right-hand pane in a window of its own: a small skin with the list, the tiles,
// the filter box, a toolbar and the status line, the view state and the controls found in it.
#include "controls/MainBuilderCallback.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/DiskViewControls.h"
#include "drive/FolderSort.h"
#include "duilib/ui_test_support.h"  // tests/duilib

#include <string>

namespace drivetest {

inline std::wstring DisplaySkin() {
    auto button = [](const wchar_t* suffix) {
        // Labelled by the suffix without "Button" / "btnND".
        const std::wstring name(suffix);
        // ButtonDownload loses six characters and reads "Download", btnNDSearch loses five and
        // reads "Search"; a suffix with neither start is kept whole.
        const std::wstring label = name.substr(name.starts_with(L"Button") ? 6 : name.starts_with(L"btnND") ? 5 : 0);
        return L"<Button name=\"NETDISK_" + name + L"\" width=\"64\" text=\"" + label +
               L"\" textcolor=\"#FF000000\" disabledtextcolor=\"#FFBBBBBB\"/>";
    };
    std::wstring folderButtons, recycleButtons;
    for (const wchar_t* suffix : {L"ButtonDownload", L"ButtonShare", L"ButtonCopy", L"ButtonPaste", L"ButtonDelete"})
        folderButtons += button(suffix);
    for (const wchar_t* suffix : {L"ButtonClear", L"ButtonRestore", L"ButtonRealDelete"})
        recycleButtons += button(suffix);
    // The list is the first page of the tab layout and the tiles the second, so index 0 shows the
    // list. The first three columns take 470 of the window's 640, and the last has no width, so it
    // gets what remains. The header items have no text until FindDisplayControls sets it.
    return L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
           L"<HorizontalLayout height=\"28\" childpadding=\"4\">" +
           button(L"ButtonRefresh") +
           L"<Edit name=\"NETDISK_edtSearchWord\" width=\"140\" bordersize=\"1\" bordercolor=\"#FFCCCCCC\"/>" +
           button(L"btnNDSearch") + L"<HorizontalLayout name=\"NETDISK_PublicDiskButtonGroup\">" + folderButtons +
           L"</HorizontalLayout><HorizontalLayout name=\"NETDISK_PublicRecycleButtonGroup\">" + recycleButtons +
           L"</HorizontalLayout></HorizontalLayout>"
           L"<TabLayout name=\"NETDISK_FileListswitch\">"
           L"<MultiList name=\"NETDISK_TreeFileList\" multiselect=\"true\" menu=\"true\" "
           L"itemselectedbkcolor=\"#FFC1E3FF\">"
           L"<ListHeader height=\"24\" bkcolor=\"#FFF2F4F7\">"
           L"<ListHeaderItem width=\"220\" showhtml=\"true\"/><ListHeaderItem width=\"150\" showhtml=\"true\"/>"
           L"<ListHeaderItem width=\"100\" showhtml=\"true\"/><ListHeaderItem showhtml=\"true\"/>"
           L"</ListHeader></MultiList>"
           L"<TileList name=\"NETDISK_TreeFileView\" itemsize=\"118,140\" multiselect=\"true\" menu=\"true\"/>"
           L"</TabLayout>"
           L"<Label name=\"NETDISK_statusbar_text\" height=\"24\" textcolor=\"#FF5A5A5A\"/>"
           L"</VerticalLayout>";
}

class DisplayWindow : public uitest::TestWindow {
public:
    DisplayWindow() : TestWindow(L"<Window size=\"640,420\">" + DisplaySkin() + L"</Window>") {}
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR pstrClass) override {
        return DuiLib::CMainBuilderCallback().CreateControl(pstrClass);
    }
};

// Finds the controls as the view does and gives the header its plain texts.
inline DiskViewControls FindDisplayControls(DuiLib::CPaintManagerUI& manager, const std::wstring& prefix) {
    DiskViewControls controls = FindDiskViewControls(manager, nullptr, prefix);
    // A prefix that matches no list leaves this null; the controls are then returned as found,
    // with no header texts set.
    if (controls.list && controls.list->GetHeader()) {
        DuiLib::CListHeaderUI* header = controls.list->GetHeader();
        for (int column = 0; column < header->GetCount(); ++column)
            header->GetItemAt(column)->SetText(PlainHeaderText(column));
    }
    return controls;
}

// The resource path is set before Create, since the skin is built there. The returned window is a
// bare pointer that the caller has to close.
inline DisplayWindow* OpenDisplayWindow() {
    uitest::App();
    DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* window = new DisplayWindow;
    window->Create(nullptr, L"drive display", DuiLib::UI_WNDSTYLE_FRAME, 0);
    window->ShowWindow();
    window->GetPaintManager().UpdateLayout();
    uitest::Pump();
    return window;
}

}  // namespace drivetest
