#pragma once
// The small always-on-top window that counts pending uploads and downloads, unfolds a list of
// the running ones, opens the tray menu, brings the main window back on a double click and
// uploads files dropped on it into the root folder.

#include "duilib/UIlib.h"
#include "transfer/ui/FloatWndHost.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class FileDropTarget;
}

class FloatWnd : public DuiLib::WindowImplBase {
public:
    static constexpr int kWidth = 106;
    static constexpr int kFoldedHeight = 36;
    static constexpr int kUnfoldedHeight = 167;
    // Distance of the first placement from the desktop's right and bottom edges.
    static constexpr int kRightOffset = 150;
    static constexpr int kBottomOffset = 300;

    explicit FloatWnd(IFloatWndHost* host);
    ~FloatWnd() override;

    // The one floating window while it exists (its first showing until it is destroyed), or null.
    static FloatWnd* Current();

    DuiLib::LPCTSTR GetWindowClassName() const override { return L"float_window"; }
    DuiLib::CDuiString GetSkinFolder() override { return L""; }
    DuiLib::CDuiString GetSkinFile() override { return L"float_window.xml"; }
    void InitWindow() override;
    void Notify(DuiLib::TNotifyUI& msg) override;
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override;
    void OnFinalMessage(DuiLib::HWND hWnd) override;

    // Unfolded: 106 × 167 with the list shown; folded: 106 × 36 with it hidden.
    void SetUnfolded(bool unfolded);
    bool IsUnfolded() const;
    // Counts the pending uploads and downloads and shows them.
    void Recount();
    // Logout: counts 0, list emptied, folded.
    void Clear();
    DuiLib::CListUI* GetList() const { return m_list; }
    int GetUploadCount() const { return m_uploadCount; }
    int GetDownloadCount() const { return m_downloadCount; }

    // Uploads the dropped files into the root folder (what a drop on the window does).
    void UploadDroppedFiles(const std::vector<std::string>& paths);
    // Adding the dropped files failed: the main window shows it as a notice.
    void ReportUploadFailure(const std::wstring& text);

private:
    void ShowCounts();
    void KeepOnDesktop();
    void OpenMenu(DuiLib::POINT at);

    IFloatWndHost* m_host;
    int m_uploadCount = 0;
    int m_downloadCount = 0;
    DuiLib::CButtonUI* m_logo = nullptr;
    DuiLib::CListUI* m_list = nullptr;
    DuiLib::CLabelUI* m_uploadLabel = nullptr;
    DuiLib::CLabelUI* m_downloadLabel = nullptr;
    DuiLib::CControlUI* m_band = nullptr;
    DuiLib::CControlUI* m_column = nullptr;
    std::unique_ptr<platform::FileDropTarget> m_dropTarget;
};
