#pragma once
// A main window stand-in holding the own space and shared space pages, with the shell's routing of
// their notifications and its delivery of results, against a live marlet-server and a seeded
// account.

#include "client/local_path.h"
#include "client/local_paths.h"
#include "client/marlet_client.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/DriveRequests.h"
#include "drive/NetDiskWnd.h"
#include "platform/platform_test_support.h"
#include "shell/DrivePageRouting.h"
#include "shell/result_window.h"  // tests/shell
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace drivetest {

// The own space view, counting the page requests it sends.
class CountingView : public CNetDiskWnd {
public:
    using CNetDiskWnd::CNetDiskWnd;
    int requests = 0;

protected:
    bool RequestPage(TMYFILEINFO& folder, int offset, int count, std::unique_ptr<ListRequestContext> context) override {
        ++requests;
        return CNetDiskWnd::RequestPage(folder, offset, count, std::move(context));
    }
};

class DriveWindow : public uitest::TestWindow {
public:
    DriveWindow()
        : TestWindow(
              L"<Window size=\"900,600\"><TabLayout name=\"frameswitch\"><MyNetDisk name=\"myNetDisk\"/>"
              L"<MyShare name=\"myShare\"/></TabLayout></Window>") {
        onNotify = [this](DuiLib::TNotifyUI& msg) { routing.HandleNotify(msg, GetHWND()); };
    }
    DuiLib::CControlUI* CreateControl(DuiLib::LPCTSTR pstrClass) override {
        const std::wstring_view tag(pstrClass);
        if (tag == L"MyNetDisk") return new CountingView(CNetDiskWnd::kOwnSpace);
        if (tag == L"MyShare") return new CNetDiskWnd(CNetDiskWnd::kSharedSpace);
        return nullptr;
    }
    void InitWindow() override {
        routing.Bind(m_PaintManager, static_cast<DuiLib::CTabLayoutUI*>(Find(L"frameswitch")));
    }
    DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam,
                                        bool& handled) override {
        handled = shelltest::HandleDelivery(msg, wParam, lParam, notices);
        return handled ? 0 : TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    CountingView* Own() { return static_cast<CountingView*>(routing.View(0)); }

    CDrivePageRouting routing;
    shelltest::Notices notices;
};

inline void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

// A fresh server, a signed-in account and the window, per test.
class DriveViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::App();
        DuiLib::CPaintManagerUI::SetResourcePath(uitest::SkinRoot());
        ::setenv("MARLET_HOME", home_.path().c_str(), 1);
        LocalPaths::InitAtStart();
        // As the main window does: upload pieces are cut in the application's own cache folder.
        MarletClient::Config.SetTempFolder(ToLocalPath(LocalPaths::GetCacheFolder()).string());
        std::filesystem::create_directories(home_.path() / "server");
        server_ = std::make_unique<marlet::testing::ServerProcess>(home_.path() / "server");
        MarletClient::Config.SetServerUrl(server_->baseUrl());
        MarletClient::UserRegister(kAccount, kPassword, "1", nullptr, nullptr);
        Json::Value reply;
        MarletClient::UserLogin(kAccount, kPassword, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
        LocalPaths::SetCurrentAccount(L"viewer@example.com");
        LocalPaths::OnLoginSucceeded();
        window_ = new DriveWindow;
        window_->Create(nullptr, L"main", DuiLib::UI_WNDSTYLE_FRAME, 0);
        window_->ShowWindow();
        SetUiResultTarget(window_->GetHWND());
        SetDriveDelivery(ShellUiDelivery());
        view_ = window_->Own();
        ASSERT_NE(view_, nullptr);
    }
    void TearDown() override {
        SetUiResultTarget(nullptr);
        SetDriveDelivery({});
        uitest::Pump();
        if (window_) uitest::CloseWindow(window_);
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        LocalPaths::OnLogoutSucceeded();
        MarletClient::Config.SetTempFolder("");
    }

    // A folder made through the service; its id.
    static std::int32_t MakeFolder(const std::string& name, std::int32_t parentId) {
        Json::Value reply;
        MarletClient::FmMKdir(name, std::to_string(parentId), Keep, &reply);
        EXPECT_EQ(reply["code"].asInt(), 0) << name;
        return reply["f_id"].isString() ? std::stoi(reply["f_id"].asString()) : reply["f_id"].asInt();
    }
    void Settle(const std::function<bool()>& until) { ASSERT_TRUE(uitest::RunUntil(until, 15000)); }

    // Signs the view in and waits until the top-level item shows its rows.
    void ActivateAndWait() {
        view_->ActivateView();
        Settle([&] { return view_->RootItem() && view_->RootItem()->IsLoaded() && view_->CurrentFolder(); });
    }
    TMYFILEINFO* Child(TMYFILEINFO* folder, const std::wstring& name) {
        for (const auto& child : folder->children)
            if (child->name == name) return child.get();
        return nullptr;
    }
    // Opens a loaded child folder as a click on its node does and waits for its first page.
    TMYFILEINFO* OpenChild(TMYFILEINFO* folder, const std::wstring& name) {
        TMYFILEINFO* child = Child(folder, name);
        EXPECT_NE(child, nullptr) << std::string(name.begin(), name.end());
        if (!child) return nullptr;
        view_->SelectTreeNode(child->treeNode, false);
        Settle([&] { return child->IsLoaded() && view_->CurrentFolder() == child; });
        return child;
    }
    int ListRows() const { return view_->Controls().list->GetCount(); }

    static constexpr const char* kAccount = "viewer@example.com";
    static constexpr const char* kPassword = "pass-word-1";
    platform_test::TempFolder home_;
    std::unique_ptr<marlet::testing::ServerProcess> server_;
    DriveWindow* window_ = nullptr;
    CountingView* view_ = nullptr;
};

}  // namespace drivetest
