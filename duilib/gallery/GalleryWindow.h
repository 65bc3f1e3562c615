#pragma once
// The toolkit's showcase window: every stock control in a realistic arrangement.
#include "duilib/UIlib.h"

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

    static constexpr int kRowCount = 200;

private:
    void FillTree();
    void FillList();
    void ResizeColumns();
    void UpdateStatus();

    bool m_bQuitOnClose;
};

// The skin folder: "skin" beside the program, else the one in the source tree.
CDuiString FindGallerySkinRoot(const CDuiString& programDir);

}  // namespace DuiLib
