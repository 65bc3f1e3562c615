#pragma once
// Naming in place: an edit control over the name of a list row, a tile or a tree node, and what
// its text becomes when the user is done (a new folder, a rename, a new tag, or nothing). At most
// one edit exists per view; its state lives in the view's DiskViewState.

#include "drive/DiskView.h"
#include "drive/DiskViewState.h"

#include <string>

namespace DuiLib {
class CControlUI;
class CEditUI;
class CTreeNodeUI;
}  // namespace DuiLib

inline constexpr wchar_t kListEditName[] = L"NetDiskListEditItem";
inline constexpr wchar_t kTreeEditName[] = L"NetDiskTreeEditItem";

// A row (list mode) or tile whose edit control is gone shows its name label again.
void ShowRowName(DuiLib::CControlUI* element, bool listMode);

class CInPlaceEdit {
public:
    CInPlaceEdit(IDiskView& view, DiskViewState& state, const DiskViewControls& controls)
        : m_view(view), m_state(state), m_controls(controls) {}

    bool IsEditing() const { return m_state.editControl != nullptr; }

    // Covers the name of a row (list mode) or tile with "NetDiskListEditItem", all selected and
    // focused. False when nothing started (another edit, or an item that cannot be renamed).
    bool BeginRowEdit(DuiLib::CControlUI* row, bool isNew);
    // "return" / "killfocus" of the row edit: the first one decides, later ones do nothing.
    void CommitRowEdit();
    // Covers a tree node's item button with "NetDiskTreeEditItem".
    bool BeginTreeEdit(DuiLib::CTreeNodeUI* node, bool isNew);
    void CommitTreeEdit();

private:
    // Inserts the edit control into `layout` at `index`, copying the covered label's look.
    DuiLib::CEditUI* Cover(DuiLib::CControlUI* label, DuiLib::CControlUI* layout, int index, const std::wstring& text,
                           const wchar_t* name);
    void Start(DuiLib::CControlUI* element, DuiLib::CEditUI* edit, bool isNew, bool onTree);
    // Ends the edit without a request: the name shows again, the edit control goes.
    void Abandon();
    // The row edit ended locally: the folder is shown again (a placeholder row drops out) and
    // the new-folder button is usable.
    void EndRowEditLocally(TMYFILEINFO* item);

    IDiskView& m_view;
    DiskViewState& m_state;
    const DiskViewControls& m_controls;
    DuiLib::CControlUI* m_coveredLabel = nullptr;
    // Set before a request goes out: a later "return" or "killfocus" of the same edit is ignored.
    bool m_committed = false;
};
