/*
 * Routes the main window's notifications to the remote space views. HandleNotify first looks for a
 * view whose prefix starts the sender's name and acts on that view; names the views share, such as
 * tree nodes, rows and rename edits, go to the view of the page shown now. A result of true ends
 * the handling, false leaves the notification to others. Bind has to run first, as the views and
 * the tab control are null before it.
 */
#include "shell/DrivePageRouting.h"

#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/AbstractDiskWnd.h"
#include "drive/photos/PhotoView.h"
#include "shell/MainMessages.h"
#include "shell/UsedSpace.h"

using namespace DuiLib;

namespace {

// The order is the page number: CurrentView uses the tab's selected index to pick a view, so these
// names and the tab pages must be reordered together.
constexpr std::array<const wchar_t*, 3> kViewNames{L"myNetDisk", L"myShare", L"myPhoto"};

bool Is(const TNotifyUI& msg, const wchar_t* type) { return msg.sType == type; }

// Searching backwards from position 0 tests only the start of the text. An empty `start` matches
// every text.
bool StartsWith(const std::wstring& text, const std::wstring& start) { return text.rfind(start, 0) == 0; }

// The cast from GetInterface's result is right only while a view answers this name with a
// CPhotoDiskWnd pointer or with null. Callers use the null to tell the other views from the photo
// view.
CPhotoDiskWnd* PhotosOf(CAbstractDiskWnd* view) {
    return view ? static_cast<CPhotoDiskWnd*>(view->GetInterface(L"PhotoDiskWnd")) : nullptr;
}

// Climbs the parent chain, so a control counts as inside itself. A null control or container gives
// false, which lets callers pass a list or tile control that was not found.
bool IsInside(CControlUI* control, const CControlUI* container) {
    for (; control && container; control = control->GetParent())
        if (control == container) return true;
    return false;
}

}  // namespace

void CDrivePageRouting::Bind(CPaintManagerUI& manager, CTabLayoutUI* pages) {
    m_pages = pages;
    for (std::size_t page = 0; page < kViewNames.size(); ++page) {
        CControlUI* control = manager.FindControl(kViewNames[page]);
        m_views[page] = control ? static_cast<CAbstractDiskWnd*>(control->GetInterface(L"NetDiskWnd")) : nullptr;
        if (!m_views[page]) continue;
        m_views[page]->BindControls();
        m_views[page]->SetSpaceRequest(RequestUsedSpace);
    }
}

// Null for an index outside the array, such as -1 or a page without a view, and for a page whose
// view Bind did not find.
CAbstractDiskWnd* CDrivePageRouting::View(int page) const {
    return page >= 0 && page < static_cast<int>(m_views.size()) ? m_views[page] : nullptr;
}

CAbstractDiskWnd* CDrivePageRouting::CurrentView() const { return m_pages ? View(m_pages->GetCurSel()) : nullptr; }

CPhotoDiskWnd* CDrivePageRouting::CurrentPhotos() const { return PhotosOf(CurrentView()); }

// Looks the photo view up at the time of the call, so nothing happens when another page has come
// to the front since the command was posted.
void CDrivePageRouting::ChoosePhotoTags(HWND mainWindow) {
    if (CPhotoDiskWnd* photos = CurrentPhotos()) photos->AddTagToPhotos(mainWindow);
}

// With a prefix of "abc_", the name "abc_ButtonBack" yields the suffix "ButtonBack". The first
// match in page order wins, so no view's prefix may begin with another's. `suffix` is left
// untouched when nothing matches.
CAbstractDiskWnd* CDrivePageRouting::ViewByPrefix(const std::wstring& name, std::wstring* suffix) const {
    for (CAbstractDiskWnd* view : m_views)
        if (view && StartsWith(name, view->State().prefix)) {
            *suffix = name.substr(view->State().prefix.size());
            return view;
        }
    return nullptr;
}

void CDrivePageRouting::ActivateAll() {
    for (CAbstractDiskWnd* view : m_views)
        if (view) view->ActivateView();
}

void CDrivePageRouting::ForgetAll() {
    for (CAbstractDiskWnd* view : m_views)
        if (view) view->Forget();
}

void CDrivePageRouting::RealignColumns() {
    for (CAbstractDiskWnd* view : m_views)
        if (view) view->ResizeColumns();
}

bool CDrivePageRouting::HandleNotify(TNotifyUI& msg, HWND mainWindow) {
    CControlUI* sender = msg.pSender;
    if (!sender) return false;
    const std::wstring name = sender->GetName();
    if (Is(msg, DUI_MSGTYPE_HEADERCHANGED)) {
        // Every page lays its columns out again; the transfer page hears it too.
        RealignColumns();
        return false;
    }
    std::wstring suffix;
    // Clicks and selection changes of a prefixed control end here, whatever the result. Its other
    // notifications, such as a header click or a context menu, fall through to the checks for the
    // current page.
    if (CAbstractDiskWnd* view = ViewByPrefix(name, &suffix)) {
        if (Is(msg, DUI_MSGTYPE_CLICK)) return OnClick(*view, suffix, sender, mainWindow);
        if (Is(msg, DUI_MSGTYPE_SELECTCHANGED)) return OnSelectChanged(*view, suffix, sender);
        if (suffix == L"edtSearchWord" && Is(msg, DUI_MSGTYPE_SETFOCUS)) {
            view->ClearSearchHint();
            return true;
        }
        if (suffix == L"edtSearchWord" && Is(msg, DUI_MSGTYPE_RETURN)) {
            view->Search();
            return true;
        }
    }
    CAbstractDiskWnd* current = CurrentView();
    if (!current) return false;
    if (Is(msg, DUI_MSGTYPE_ITEMCLICK) && name == L"NetDiskTreeItem") {
        CTreeNodeUI* node = TreeNodeOf(sender);
        const bool rightButton = (msg.wParam & MK_RBUTTON) != 0;
        // A left click on the node already selected names it anew (not in the photo view).
        if (!rightButton && !CurrentPhotos() && node && node == current->SelectedTreeNode() &&
            current->Edit().BeginTreeEdit(node, false))
            return true;
        // Also reached when BeginTreeEdit declines, so that click opens the node like any other.
        current->OpenTreeNode(node, rightButton);
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_CLICK) && name == L"netDiskTreeFolderBtn") {
        current->ExpandTreeNode(TreeNodeOf(sender));
        return true;
    }
    // An item click that matches none of these names goes on to the checks below, where the photo
    // view's rows are handled too.
    if (Is(msg, DUI_MSGTYPE_ITEMCLICK) && CurrentPhotos()) {
        // The tag chooser is modal: it runs from the main window's queue, not inside the menu.
        if (name == L"photo_rbutton_addTagFile") {
            PostMessage(mainWindow, WM_MENU_COMMAND, kCommandPhotoTags, 0);
            return true;
        }
        if (name == L"photo_rbutton_deleteTagFile") {
            CurrentPhotos()->RemoveTagFromPhotos();
            return true;
        }
        if (name == L"photo_rbutton_saveAs") {
            CurrentPhotos()->SavePhotoAs(mainWindow);
            return true;
        }
        if (name == L"photo_rbutton_download") {
            CurrentPhotos()->Operations().DownloadSelected();
            return true;
        }
    }
    // lParam packs the click position, x in the low and y in the high 16 bits. The casts to a
    // signed 16-bit type keep negative coordinates: 0xFFFB becomes -5 and not 65531. A right click
    // counts as handled but starts no rename.
    if (Is(msg, DUI_MSGTYPE_ITEMCLICK) && name == L"NetDiskListItem") {
        // Sent before the press changes the selection: a row selected alone already may be renamed.
        if ((msg.wParam & MK_RBUTTON) == 0)
            current->Operations().OnNameClick(sender, static_cast<std::int16_t>(msg.lParam & 0xFFFF),
                                              static_cast<std::int16_t>((msg.lParam >> 16) & 0xFFFF));
        return true;
    }
    // The drive menus' items belong to the own and the shared space only.
    if (Is(msg, DUI_MSGTYPE_ITEMCLICK) && StartsWith(name, L"netDisk_rbutton_"))
        return !CurrentPhotos() && current->Operations().Run(name);
    // Return and loss of focus both commit a rename, so one edit can reach the commit twice if
    // ending it by Return also takes the focus away.
    if (Is(msg, DUI_MSGTYPE_RETURN) || Is(msg, DUI_MSGTYPE_KILLFOCUS)) {
        if (name == kListEditName) {
            current->Edit().CommitRowEdit();
            return true;
        }
        if (name == kTreeEditName) {
            current->Edit().CommitTreeEdit();
            return true;
        }
    }
    if (Is(msg, DUI_MSGTYPE_ITEMACTIVATE) && name == L"NetDiskListItem") {
        current->ActivateRow(sender);
        return true;
    }
    // Headers outside the current view's list, such as those of another page, are left to other
    // handlers.
    if (Is(msg, DUI_MSGTYPE_HEADERCLICK) && IsInside(sender, current->Controls().list)) {
        current->SortByColumn(sender);
        return true;
    }
    if (Is(msg, DUI_MSGTYPE_MENU) &&
        (IsInside(sender, current->Controls().list) || IsInside(sender, current->Controls().tiles))) {
        current->ShowContextMenu(mainWindow);
        return true;
    }
    return false;
}

// The photo view gets the first chance at a suffix; what it does not claim goes through the
// buttons common to the views. A suffix unknown here is passed on as an operation name, and Run's
// result then tells whether the click was handled. "ButtonFoot" is matched by its start only, so
// longer names reach OnPathButton, which gets the sender to tell the buttons apart.
bool CDrivePageRouting::OnClick(CAbstractDiskWnd& view, const std::wstring& suffix, CControlUI* sender,
                                HWND mainWindow) {
    if (CPhotoDiskWnd* photos = PhotosOf(&view); photos && OnPhotoClick(*photos, suffix, mainWindow)) return true;
    if (suffix == L"ButtonBack")
        view.GoBack();
    else if (suffix == L"ButtonFront")
        view.GoForward();
    else if (suffix == L"ButtonRefresh")
        view.Refresh(false);
    else if (suffix == L"btnNDSearch")
        view.Search();
    else if (StartsWith(suffix, L"ButtonFoot"))
        view.OnPathButton(sender);
    else
        return view.Operations().Run(suffix);
    return true;
}

// False means the suffix is none of the photo commands, and OnClick goes on with the common
// buttons.
bool CDrivePageRouting::OnPhotoClick(CPhotoDiskWnd& photos, const std::wstring& suffix, HWND mainWindow) {
    if (suffix == L"ButtonNewTag")
        photos.NewTag();
    else if (suffix == L"ButtonDeleteTag")
        photos.DeleteTag(mainWindow);
    else if (suffix == L"ButtonAddFile")
        photos.AddTagToPhotos(mainWindow);
    else if (suffix == L"ButtonRemoveFile")
        photos.RemoveTagFromPhotos();
    else if (suffix == L"ButtonSaveAt")
        photos.SavePhotoAs(mainWindow);
    else
        return false;
    return true;
}

bool CDrivePageRouting::OnSelectChanged(CAbstractDiskWnd& view, const std::wstring& suffix, CControlUI* sender) {
    if (suffix == L"btnshowlist" || suffix == L"btnshowview") {
        auto* option = static_cast<COptionUI*>(sender->GetInterface(L"Option"));
        // Only the option that is now selected acts. A notice from the one that lost its selection
        // is consumed, as it would otherwise switch back to the old mode.
        if (!option || !option->IsSelected()) return true;
        // The number serves both as the page of listSwitch and as the view's list mode, so the
        // layout must keep the list on page 0 and the tiles on page 1.
        const int mode = suffix == L"btnshowlist" ? 0 : 1;
        if (CTabLayoutUI* listSwitch = view.Controls().listSwitch) listSwitch->SelectItem(mode);
        view.SetListMode(mode);
        return true;
    }
    if (suffix == L"tree_style_time" || suffix == L"tree_style_dir") {
        auto* option = static_cast<COptionUI*>(sender->GetInterface(L"Option"));
        CPhotoDiskWnd* photos = PhotosOf(&view);
        if (option && option->IsSelected() && photos) photos->SetTreeStyle();
        return true;
    }
    // The folder tree, the list and the tiles share one handler, which is not told which of them
    // changed.
    if (suffix == L"dirtree" || suffix == L"TreeFileList" || suffix == L"TreeFileView") {
        view.OnSelectionChanged();
        return true;
    }
    return false;
}
