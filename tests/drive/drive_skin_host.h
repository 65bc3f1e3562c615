#pragma once
// The drive pages hosted as the main window hosts them: the main window's fonts, each page built
// from its skin with the pages' builder callback into one paint manager, in a tab layout.
#include "controls/MainBuilderCallback.h"
#include "duilib/ui_test_support.h"  // tests/duilib

#include <string>
#include <vector>

namespace drive_skin_test {

using namespace DuiLib;

struct PageSkin {
    const wchar_t* file;
    const wchar_t* prefix;
    const char* id;  // names the cases
};

inline const PageSkin kOwnSpace{L"myNetDisk.xml", L"NETDISK_", "skin_netdisk"};
inline const PageSkin kSharedSpace{L"myShareDisk.xml", L"SHAREDISK_", "skin_sharedisk"};
inline const PageSkin kPhotos{L"myPhotoDisk.xml", L"PHOTODISK_", "skin_photodisk"};

// Hosts pages as the main window's tab layout does: the main window's fonts, the pages built by
// the pages' builder callback into one paint manager.
class PagesHost : public WindowImplBase {
public:
    PagesHost(std::vector<PageSkin> pages, int width, int height)
        : m_pages(std::move(pages)), m_width(width), m_height(height) {}
    LPCTSTR GetWindowClassName() const override { return L"DrivePagesHost"; }
    CDuiString GetSkinFolder() override { return L""; }
    CDuiString GetSkinFile() override {
        return L"<Window size=\"" + std::to_wstring(m_width) + L"," + std::to_wstring(m_height) +
               L"\"><Font id=\"0\" name=\"Noto Sans CJK SC\" size=\"13\" default=\"true\"/>"
               L"<Font id=\"1\" name=\"Noto Sans CJK SC\" size=\"12\"/>"
               L"<Font id=\"2\" name=\"Noto Sans CJK SC\" size=\"16\" bold=\"true\"/>"
               L"<Font id=\"3\" name=\"Noto Sans CJK SC\" size=\"13\" bold=\"true\"/>"
               L"<TabLayout name=\"frameswitch\"/></Window>";
    }
    void InitWindow() override {
        auto* tabs = static_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"frameswitch"));
        for (const PageSkin& page : m_pages) {
            CMainBuilderCallback callback;
            CDialogBuilder builder;
            CControlUI* root = builder.Create(page.file, L"", &callback, &m_PaintManager);
            if (root) tabs->Add(root);
            built.push_back(root != nullptr);
        }
    }
    CControlUI* Find(const std::wstring& name) { return m_PaintManager.FindControl(name); }
    void ShowPage(int index) {
        static_cast<CTabLayoutUI*>(Find(L"frameswitch"))->SelectItem(index);
        m_PaintManager.UpdateLayout();
        uitest::Pump();
    }

    std::vector<bool> built;

private:
    std::vector<PageSkin> m_pages;
    int m_width;
    int m_height;
};

// The page size inside the main window at its default size and at its smallest.
constexpr int kPageWidth = 765, kPageHeight = 588;
constexpr int kNarrowestPageWidth = 627;

inline PagesHost* OpenHost(std::vector<PageSkin> pages, int width = kPageWidth, int height = kPageHeight) {
    uitest::App();
    CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
    auto* host = new PagesHost(std::move(pages), width, height);
    host->Create(nullptr, L"drive pages", UI_WNDSTYLE_FRAME, 0);
    host->ShowWindow();
    host->GetPaintManager().UpdateLayout();
    uitest::Pump();
    return host;
}

inline void CloseHost(PagesHost* host) {
    bool gone = false;
    QObject::connect(host->GetHWND(), &QObject::destroyed, [&] { gone = true; });
    host->Close(IDCLOSE);
    uitest::RunUntil([&] { return gone; });
}

}  // namespace drive_skin_test
