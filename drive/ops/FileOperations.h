#pragma once
// The operations a drive view offers on remote items (own and shared space): new folder, rename,
// delete, copy / cut / paste, the recycle bins, upload, download and sharing. Each collects its
// targets from the view, asks where it must, records the pending operation and sends one request
// whose result handler updates the view.

#include "drive/DiskView.h"
#include "drive/DiskViewState.h"
#include "drive/DriveRequests.h"
#include "drive/ops/InPlaceEdit.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {
class CControlUI;
}

// What the operations ask the user.
struct FileOpPrompts {
    // A yes/no question; true for yes.
    std::function<bool(const std::wstring& question)> confirm;
    // Files to upload, as full paths; empty when cancelled.
    std::function<std::vector<std::wstring>()> chooseFiles;
};

// The confirmation dialog centred on the window holding `anyControl`, and the upload chooser.
FileOpPrompts WindowPrompts(const DuiLib::CControlUI* anyControl);

class CFileOperations {
public:
    CFileOperations(IDiskView& view, DiskViewState& state, const DiskViewControls& controls, CInPlaceEdit& edit,
                    FileOpPrompts prompts)
        : m_view(view), m_state(state), m_controls(controls), m_edit(edit), m_prompts(std::move(prompts)) {}

    void NewFolder();
    void RenameSelected();
    void DeleteSelected();
    void Copy();
    void Cut();
    void Paste();
    void DeleteFromRecycleBin();
    void EmptyRecycleBin();
    void RestoreSelected();
    void Upload();
    void DownloadSelected();
    void ShareSelected();

    // A toolbar button (by its suffix, "ButtonDelete") or a context menu item
    // ("netDisk_rbutton_delete"); false when the name starts no operation.
    bool Run(const std::wstring& command);

    // A left click at `x`/`y` (window coordinates) on a row or tile that was already the only one
    // selected: on its name, it starts a rename.
    void OnNameClick(DuiLib::CControlUI* element, int x, int y);

private:
    TMYFILEINFO* SelectedFolder() const;
    std::vector<DuiLib::CControlUI*> SelectedElements() const;
    std::vector<TMYFILEINFO*> SelectedItems() const;
    // pendingOperation and pendingItems for the selection; the ids in selection order.
    IdList Remember(int operation, const std::vector<TMYFILEINFO*>& items);
    std::unique_ptr<FileOpContext> NodeContext() const;
    bool IsShared() const { return m_state.viewKind == 1; }
    void SetToolbarEnabled(const wchar_t* suffix, bool enabled);
    DuiLib::CControlUI* MakePlaceholderElement(TMYFILEINFO& item);

    IDiskView& m_view;
    DiskViewState& m_state;
    const DiskViewControls& m_controls;
    CInPlaceEdit& m_edit;
    FileOpPrompts m_prompts;
    // A new folder's item until the service made it (its row shows it; the folder does not list
    // it yet).
    std::shared_ptr<TMYFILEINFO> m_placeholder;
};
