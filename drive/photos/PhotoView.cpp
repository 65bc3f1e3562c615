/*
 * Drives the photo page, whose tree shows either tags or a timeline. The style is not stored:
 * IsTagStyle and IsTimeStyle read the option controls at every call, and RequestPage picks its
 * request by them. In the timeline a folder's `created` text is its request key. Saving and
 * tagging both start from SelectedPhotos, which reads the control of the current display mode.
 */
#include "drive/photos/PhotoView.h"

#include "client/local_paths.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/DriveRequests.h"
#include "drive/LocalName.h"
#include "drive/photos/SavePhoto.h"
#include "platform/desktop/file_dialogs.h"

using namespace DuiLib;

namespace {

// How many photos of a year the year entry shows.
constexpr std::int32_t kYearPhotos = 10;

// A year entry's key is the year alone; a month entry's holds "-".
bool IsYearKey(const std::wstring& key) { return key.find(L'-') == std::wstring::npos; }

}  // namespace

CPhotoDiskWnd::CPhotoDiskWnd() : CAbstractDiskWnd(2, L"myPhotoDisk.xml", L"PHOTODISK_", L"我的相册") {}

LPVOID CPhotoDiskWnd::GetInterface(std::wstring_view name) {
    return name == L"PhotoDiskWnd" ? this : CAbstractDiskWnd::GetInterface(name);
}

// A missing option counts as not selected, so both styles can be false at once; RootKind then
// answers with the time kind and RequestPage may send nothing.
bool CPhotoDiskWnd::IsOptionSelected(const wchar_t* suffix) const {
    auto* option = static_cast<COptionUI*>(Controls().ControlBySuffix(suffix));
    return option && option->IsSelected();
}

bool CPhotoDiskWnd::IsTagStyle() const { return IsOptionSelected(L"tree_style_dir"); }

bool CPhotoDiskWnd::IsTimeStyle() const { return IsOptionSelected(L"tree_style_time"); }

std::uint8_t CPhotoDiskWnd::RootKind() const { return IsTagStyle() ? kSpacePhotoTag : kSpacePhotoTime; }

void CPhotoDiskWnd::SetTreeStyle() {
    const bool tagStyle = IsTagStyle();
    CControlUI* tagManager = Controls().ControlBySuffix(L"Button_Tag_Mgr");
    if (tagManager) tagManager->SetVisible(tagStyle);
    if (CControlUI* spaceLayout = Controls().diskSpaceLayout)
        spaceLayout->SetFixedHeight(tagManager && tagManager->IsVisible() ? kTagManagerHeight : kPlainSpaceHeight);
    // Without a current folder the refresh rebuilds the whole view in the new style.
    Forget();
    Refresh(false);
}

bool CPhotoDiskWnd::MustReloadOnOpen(const TMYFILEINFO& folder) const {
    // Applies to year keys such as "2013"; a month such as "2013-5" is not reloaded by this rule.
    return folder.kind == kSpacePhotoTime && folder.reloadOnOpen && folder.IsLoaded() && IsYearKey(folder.created);
}

bool CPhotoDiskWnd::RequestPage(TMYFILEINFO& folder, int offset, int count,
                                std::unique_ptr<ListRequestContext> context) {
    // The root comes first: until it is loaded its own listing, tags or timeline, is what must be
    // fetched, whatever its key holds.
    if (&folder == RootItem() && !folder.IsLoaded())
        return IsTagStyle() ? RequestPhotoTagRecent(std::move(context)) : RequestPhotoTimeline(std::move(context));
    if (IsTimeStyle()) {
        // A loaded "2013" asks for 10 photos of the year and ignores offset and count; "2013-5",
        // or a year not yet loaded, is paged through RequestPhotoDetail.
        if (folder.IsLoaded() && IsYearKey(folder.created))
            return RequestPhotoGeneral(folder.created, kYearPhotos, std::move(context));
        return RequestPhotoDetail(folder.created, offset, count, std::move(context));
    }
    if (IsTagStyle()) return RequestPhotoTagTagFiles(folder.id, offset, count, std::move(context));
    return false;
}

// The pointers are borrowed from the shown items, so use them before the view changes its folder.
std::vector<const TMYFILEINFO*> CPhotoDiskWnd::SelectedPhotos() const {
    std::vector<const TMYFILEINFO*> photos;
    const std::vector<CControlUI*>* selected = nullptr;
    if (State().listMode && Controls().list) selected = &Controls().list->GetSelectedItems();
    if (!State().listMode && Controls().tiles) selected = &Controls().tiles->GetSelectedItems();
    if (!selected) return photos;
    // Selected folders, such as month entries, are left out, so the result can be empty despite a
    // selection.
    for (CControlUI* element : *selected)
        if (const TMYFILEINFO* item = ItemOfControl(element); item && !item->IsFolder()) photos.push_back(item);
    return photos;
}

std::vector<std::int32_t> CPhotoDiskWnd::SelectedPhotoIds() const {
    std::vector<std::int32_t> ids;
    for (const TMYFILEINFO* photo : SelectedPhotos()) ids.push_back(photo->id);
    return ids;
}

void CPhotoDiskWnd::SavePhotoAs(HWND owner) {
    const std::vector<const TMYFILEINFO*> photos = SelectedPhotos();
    // One target path is asked for, so nothing happens unless exactly one photo is selected.
    if (photos.size() != 1) return;
    // The name comes from the service: the dialog proposes it as a plain, visible file name in the
    // download folder.
    const QString target = platform::ChoosePhotoSavePath(owner, QString::fromStdWString(photos.front()->mime),
                                                         QString::fromStdWString(LocalNameFor(photos.front()->name)),
                                                         QString::fromStdWString(LocalPaths::GetDownloadFolder()));
    // An empty path means there is no target, and nothing is copied.
    if (!target.isEmpty()) CopyPhotoTo(*photos.front(), target.toStdString());
}
