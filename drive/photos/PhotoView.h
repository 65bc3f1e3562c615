#pragma once
// The photo page: the drive view of the user's pictures, by date (years and months) or by tag.
// Its folders are timeline entries and tags; the service lists their photos, which the display
// shows with their thumbnails.

#include "drive/AbstractDiskWnd.h"

#include <memory>
#include <vector>

class CPhotoDiskWnd : public CAbstractDiskWnd {
public:
    static constexpr int kTagManagerHeight = 56;
    static constexpr int kPlainSpaceHeight = 28;

    CPhotoDiskWnd();

    DuiLib::LPVOID GetInterface(std::wstring_view name) override;

    // One of the style options was selected: the view is rebuilt in that style.
    void SetTreeStyle();

    // The tag operations; `owner` is the window the confirmation and the chooser centre on.
    // A new tag is named in place under the album; the service creates it once the name is given.
    void NewTag();
    void DeleteTag(DuiLib::HWND owner);
    void AddTagToPhotos(DuiLib::HWND owner);
    void RemoveTagFromPhotos();
    // Exactly one photo selected: its picture is copied to a file the user names.
    void SavePhotoAs(DuiLib::HWND owner);

    bool IsTagStyle() const override;
    bool IsTimeStyle() const override;
    void EnableNewButton() override;

protected:
    bool RequestPage(TMYFILEINFO& folder, int offset, int count, std::unique_ptr<ListRequestContext> context) override;
    std::uint8_t RootKind() const override;
    std::uint8_t TrashKind() const override { return 0; }
    bool MustReloadOnOpen(const TMYFILEINFO& folder) const override;

private:
    bool IsOptionSelected(const wchar_t* suffix) const;
    // The photos selected in the visible list or tiles, and their ids.
    std::vector<const TMYFILEINFO*> SelectedPhotos() const;
    std::vector<std::int32_t> SelectedPhotoIds() const;

    // What the tag chooser handed back last.
    std::vector<std::int32_t> m_chosenTagIds;
    // The tag being named: its node shows it, the album does not list it until the service made it.
    std::shared_ptr<TMYFILEINFO> m_tagPlaceholder;
};
