#pragma once
// A drive view's operations against a live marlet-server with the demo account: real lists and
// tiles in an offscreen window, the shell's delivery through a stand-in main window, and a
// recording view port that knows which rows and edit controls are still in place.

#include "client/marlet_client.h"
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "drive/DriveRequests.h"
#include "drive/FolderElements.h"
#include "drive/ops/FileOperations.h"
#include "drive/recording_view.h"
#include "platform/platform_test_support.h"
#include "shell/result_window.h"  // tests/shell
#include "support/server_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace opstest {

using namespace DuiLib;

// The stand-in main window: hands results and notices on like the real one, hosts the lists.
class OpsWindow : public uitest::TestWindow {
public:
    OpsWindow() : TestWindow(L"<Window size='600,800'><VerticalLayout name='host'/></Window>") {}
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = shelltest::HandleDelivery(msg, wParam, lParam, notices);
        return handled ? 0 : TestWindow::HandleCustomMessage(msg, wParam, lParam, handled);
    }
    shelltest::Notices notices;
};

// The view port of the handlers: elements are live while the lists hold them; an edit ends as in
// the real view.
class OpsView : public drivetest::RecordingView {
public:
    OpsView(int kind, DiskViewState& state, const DiskViewControls& controls)
        : RecordingView(kind), state_(state), controls_(controls) {}
    bool IsLiveElement(const CControlUI* element) const override {
        auto* control = const_cast<CControlUI*>(element);
        return element && (element == state_.editControl || element == selected ||
                           controls_.list->GetItemIndex(control) >= 0 || controls_.tiles->GetItemIndex(control) >= 0);
    }
    void ClearPendingOperation() override {
        RecordingView::ClearPendingOperation();
        state_.pendingOperation = kPendingNone;
    }
    void EndEdit() override {
        RecordingView::EndEdit();
        state_.editedRow = state_.editedTreeNode = state_.editControl = nullptr;
        state_.editIsNew = false;
    }

private:
    DiskViewState& state_;
    const DiskViewControls& controls_;
};

class OpsTest : public ::testing::Test {
protected:
    explicit OpsTest(int kind = 0) : view(kind, state, controls) { state.viewKind = kind; }

    void SetUp() override {
        uitest::App();
        server = std::make_unique<marlet::testing::ServerProcess>(data.path(), std::vector<std::string>{"--demo"});
        MarletClient::Config.SetServerUrl(server->baseUrl());
        window = new OpsWindow;
        window->Create(nullptr, L"main", UI_WNDSTYLE_FRAME, 0);
        window->ShowWindow();
        SetUiResultTarget(window->GetHWND());
        SetDriveDelivery(ShellUiDelivery());
        auto* host = static_cast<CContainerUI*>(window->Find(L"host"));
        controls.list = new CMultiListUI;
        controls.list->ApplyAttributeList(L"name=\"TreeFileList\" multiselect=\"true\" header=\"false\"");
        controls.tiles = new CTileListUI;
        controls.tiles->ApplyAttributeList(L"name=\"TreeFileView\" multiselect=\"true\"");
        host->Add(controls.list);
        host->Add(controls.tiles);
        for (const wchar_t* suffix : {L"ButtonNewFolder", L"ButtonPaste"}) {
            auto* button = new CButtonUI;
            host->Add(button);
            controls.toolbar.emplace_back(suffix, button);
        }
        Json::Value reply;
        MarletClient::UserLogin("demo@marlet.local", "marlet-demo", Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
        view.root->kind = static_cast<std::uint8_t>(state.viewKind);
    }
    void TearDown() override {
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        SetDriveDelivery({});
        SetUiResultTarget(nullptr);
        uitest::Pump();
        uitest::CloseWindow(window);
    }

    static void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

    // Lists `folder` from the service (its children start over).
    void Load(TMYFILEINFO& folder) {
        auto context = std::make_unique<ListRequestContext>(ListRequestContext{&view, folder.weak_from_this(), false});
        folder.Reset();
        if (folder.kind == kSpaceOwnTrash)
            ASSERT_TRUE(RequestFmTrashOpen(0, 50, std::move(context)));
        else if (folder.kind == kSpaceSharedTrash)
            ASSERT_TRUE(RequestOpenShareTrash(1, 0, 50, std::move(context)));
        else if (folder.kind == kSpaceSharedFolder)
            ASSERT_TRUE(RequestOpenShareFolder(folder.id, 0, 50, std::move(context)));
        else
            ASSERT_TRUE(RequestFMOpenFolder(folder.id, 0, 50, std::move(context)));
        Settle([&] { return folder.IsLoaded(); });
    }
    // The names the service lists in a folder now.
    std::vector<std::wstring> NamesOnServer(std::int32_t folderId, std::uint8_t kind = kSpaceOwnFolder) {
        auto folder = std::make_shared<TMYFILEINFO>();
        folder->id = folderId;
        folder->kind = kind;
        Load(*folder);
        std::vector<std::wstring> names;
        for (const auto& child : folder->children) names.push_back(child->name);
        std::ranges::sort(names);
        return names;
    }
    // Opens `folder` in the lists as the selected folder (loaded first).
    void Open(TMYFILEINFO& folder) {
        Load(folder);
        controls.list->RemoveAll();
        controls.tiles->RemoveAll();
        for (const auto& child : folder.children) {
            controls.list->Add(MakeListRow(*child, ColumnWidths{}, false));
            controls.tiles->Add(MakeTile(*child, {}));
        }
        nodes[&folder].SetTag(TagOfItem(&folder));
        folder.treeNode = &nodes[&folder];
        view.selected = &nodes[&folder];
        window->GetPaintManager().UpdateLayout();
        uitest::Pump();
    }
    // The child of `folder` with that name (null when none).
    static TMYFILEINFO* Child(TMYFILEINFO& folder, const std::wstring& name) {
        for (const auto& child : folder.children)
            if (child->name == name) return child.get();
        return nullptr;
    }
    // Selects the rows (list mode) or tiles of these names, and no others, as the user would:
    // a click on the first, Ctrl and a click on each further one.
    void Select(const std::vector<std::wstring>& names) {
        CContainerUI* list = state.listMode ? static_cast<CContainerUI*>(controls.list) : controls.tiles;
        auto ensureVisible = [&](int index) {
            if (state.listMode)
                controls.list->EnsureVisible(index);
            else
                controls.tiles->EnsureVisible(index);
        };
        if (state.listMode)
            controls.list->SelectItem(-1);
        else
            controls.tiles->SelectItem(-1);
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        for (int index = 0; index < list->GetCount(); ++index) {
            CControlUI* element = list->GetItemAt(index);
            const TMYFILEINFO* item = ItemOfTag(element->GetTag());
            if (!item || std::ranges::find(names, item->name) == names.end()) continue;
            ensureVisible(index);
            window->GetPaintManager().UpdateLayout();
            uitest::Pump();
            uitest::Click(window->GetHWND(), uitest::Centre(element), modifiers);
            modifiers = Qt::ControlModifier;
        }
        uitest::Pump();
    }
    void Settle(const std::function<bool()>& until) { ASSERT_TRUE(uitest::RunUntil(until, 10000)); }
    // Runs until the handler of the request just sent has run (it ends with one of these calls).
    void AwaitCall(const std::string& call) {
        Settle([&] { return std::ranges::find(view.calls, call) != view.calls.end(); });
    }
    CEditUI* Edit() const { return static_cast<CEditUI*>(state.editControl); }

    platform_test::TempFolder data;
    std::unique_ptr<marlet::testing::ServerProcess> server;
    OpsWindow* window = nullptr;
    DiskViewState state;
    DiskViewControls controls;
    // Before the view: the items clear their nodes' tags when they go.
    std::map<const TMYFILEINFO*, CTreeNodeUI> nodes;
    OpsView view;
    std::vector<std::wstring> questions;
    bool answer = true;
    std::vector<std::wstring> chosenFiles;
    CInPlaceEdit edit{view, state, controls};
    CFileOperations ops{view, state, controls, edit,
                        FileOpPrompts{[this](const std::wstring& question) {
                                          questions.push_back(question);
                                          return answer;
                                      },
                                      [this] { return chosenFiles; }}};
};

}  // namespace opstest
