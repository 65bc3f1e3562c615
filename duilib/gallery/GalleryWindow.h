#pragma once
// The toolkit's showcase window: every stock control in a realistic arrangement.
#include "duilib/UIlib.h"
#include "duilib/gallery/GalleryMenu.h"

#include <memory>

namespace DuiLib {

class CGalleryWnd : public WindowImplBase {
public:
    // quitOnClose: end the application's event loop when the window goes away.
    explicit CGalleryWnd(bool quitOnClose = false) : m_bQuitOnClose(quitOnClose) {}

    LPCTSTR GetWindowClassName() const override { return L"MarletGallery"; }
    CDuiString GetSkinFolder() override { return L"gallery"; }
    CDuiString GetSkinFile() override { return L"gallery.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    void OnFinalMessage(HWND hWnd) override;
    bool ResponseDefaultKeyEvent(WPARAM key) override;

    // Renames a row in place: an edit over its name until Return, a click elsewhere or Escape.
    void StartRename(int row);
    // The files' context menu at a screen point.
    CGalleryMenu* ShowContextMenu(POINT at);

    static constexpr int kRowCount = 200;

private:
    void FillTree();
    void FillList();
    void ResizeColumns();
    void UpdateStatus();
    void FinishRename(bool commit);
    void OnMenuPick(const CDuiString& item);

    bool m_bQuitOnClose;
    std::unique_ptr<CControlRef> m_renameEdit;  // the edit of a rename in progress
};

// The skin folder: "skin" beside the program, else the one in the source tree.
CDuiString FindGallerySkinRoot(const CDuiString& programDir);

}  // namespace DuiLib
