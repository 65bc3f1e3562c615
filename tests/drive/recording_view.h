/*
 * Lets result handlers run against a drive view that performs almost nothing and logs instead.
 * Action overrides append short strings to one ordered list, tips go to a list of their own, and
 * queries answer from public fields a test sets beforehand. Posted notices take another path:
 * RecordNotices installs a delivery that fills two program-wide lists, so it has to run before the
 * handler whose notices are checked.
 */
#pragma once
// A drive view that records what the result handlers ask of it, and the notices they post.

#include "drive/DiskView.h"
#include "drive/DriveRequests.h"

#include <json/json.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace drivetest {

class RecordingView : public IDiskView {
public:
    explicit RecordingView(int kind = 0) : kind_(kind) {
        // Root and trash share id 1, so "reset 1" or "show 1" in the log fits either folder; the
        // kind set on the trash tells the two items apart.
        root->id = 1;
        root->mime = L"directory";
        trash->id = 1;
        trash->mime = L"directory";
        trash->kind = kSpaceOwnTrash;
    }

    int ViewKind() const override { return kind_; }
    TMYFILEINFO* RootItem() override { return root.get(); }
    TMYFILEINFO* TrashItem() override { return trash.get(); }
    void ResetFolder(TMYFILEINFO& folder) override {
        // The id is logged before Reset runs, so the entry doesn't depend on what Reset does to
        // the folder.
        calls.push_back("reset " + std::to_string(folder.id));
        folder.Reset();
    }
    void RefreshTreeNode(DuiLib::CTreeNodeUI* node) override {
        calls.push_back(node ? "refresh node" : "refresh none");
    }
    void SelectTreeNode(DuiLib::CTreeNodeUI* node, bool force) override {
        calls.push_back(std::string(node ? "select node" : "select none") + (force ? " forced" : ""));
    }
    DuiLib::CTreeNodeUI* SelectedTreeNode() const override { return selected; }
    void ShowFolder(TMYFILEINFO& folder) override {
        calls.push_back("show " + std::to_string(folder.id));
        // Keeps the child count at the moment of the call; children added or detached later don't
        // change it.
        shownChildren = folder.children.size();
    }
    void Refresh(bool forceRebuild) override { calls.push_back(forceRebuild ? "rebuild" : "refresh view"); }
    void ShowTip(const std::wstring& text) override { tips.push_back(text); }
    // The pointer is only compared, not dereferenced, so an element counts as gone until a test
    // puts its address in the set.
    bool IsLiveElement(const DuiLib::CControlUI* element) const override { return live.count(element) > 0; }
    void EndEdit() override { calls.push_back("end edit"); }
    void ClearPendingOperation() override { calls.push_back("clear pending"); }
    void LeaveEdit(DuiLib::CControlUI*, DuiLib::CControlUI* editControl) override {
        calls.push_back(editControl ? "leave edit" : "leave edit without control");
    }
    void RemoveElement(DuiLib::CControlUI*) override { calls.push_back("remove element"); }
    std::shared_ptr<TMYFILEINFO> DetachItem(TMYFILEINFO& item) override {
        calls.push_back("detach " + std::to_string(item.id));
        // An item without a parent gives null, though the "detach" entry has been logged by then.
        return item.parent ? item.parent->Detach(&item) : nullptr;
    }
    void EnableNewButton() override { calls.push_back("enable new"); }
    bool IsTagStyle() const override { return tagStyle; }
    bool IsTimeStyle() const override { return timeStyle; }

    std::shared_ptr<TMYFILEINFO> root = std::make_shared<TMYFILEINFO>();
    std::shared_ptr<TMYFILEINFO> trash = std::make_shared<TMYFILEINFO>();
    DuiLib::CTreeNodeUI* selected = nullptr;
    bool tagStyle = false;
    bool timeStyle = false;
    std::set<const DuiLib::CControlUI*> live;
    std::vector<std::string> calls;
    std::vector<std::wstring> tips;
    std::size_t shownChildren = 0;

private:
    int kind_;
};

// Notices posted through the drive delivery, for tests that run handlers directly: their texts,
// and the kinds of the same notices.
inline std::vector<std::wstring>& Notices() {
    static std::vector<std::wstring> notices;
    return notices;
}
inline std::vector<int>& NoticeKinds() {
    static std::vector<int> kinds;
    return kinds;
}

inline void RecordNotices() {
    // The lists outlive a single test, so both are emptied together; the delivery then appends to
    // both, keeping entry i of one matched to entry i of the other.
    Notices().clear();
    NoticeKinds().clear();
    SetDriveDelivery({nullptr, nullptr, [](int kind, const std::wstring& text) {
                          Notices().push_back(text);
                          NoticeKinds().push_back(kind);
                      }});
}

inline Json::Value Parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

}  // namespace drivetest
