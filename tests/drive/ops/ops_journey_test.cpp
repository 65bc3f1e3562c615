// Journeys of the file operations in the real program's own space on a private X server, signed
// in with the demo account: a new folder named in place, renamed by clicking its name, deleted
// and restored from the recycle bin, and a file copied into another folder. Every step is checked
// in the service as well as on screen; screenshots go to build/test/screens/.
#include "client/marlet_client.h"
#include "drive/drive_page_journey.h"

#include <algorithm>

namespace {

using namespace programtest;
using drivetest::FileRowIcon;
using drivetest::FileRowName;
using drivetest::kTreeInsetTop;
using drivetest::RowCentre;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

// Folder ids as the journey passes them to Listed(); no folder has id 0, so it names the recycle bin.
constexpr int kTopFolder = 1;
constexpr int kRecycleBin = 0;
constexpr int kServiceLimitMs = 20000;
// Folder names as our users type them.
constexpr char kMade[] = "旅程 计划";
constexpr char kRenamed[] = "旅程 归档 🚀";

// The recycle bin's toolbar groups take the place of the folder groups.
const ShownControls kRecycleBinToolbar{{L"NETDISK_PublicDiskButtonGroup", false},
                                       {L"NETDISK_PrivateDiskButtonGroup", false},
                                       {L"NETDISK_PublicRecycleButtonGroup", true},
                                       {L"NETDISK_PrivateRecycleButtonGroup", true}};

void Keep(Json::Value& result, void* into) { *static_cast<Json::Value*>(into) = result; }

// What the service lists in a folder, in its order (the program shows that order).
struct Listing {
    std::vector<std::string> names;
    std::vector<std::int32_t> ids;
    int folders = 0;

    int IndexOf(const std::string& name) const {
        const auto found = std::ranges::find(names, name);
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    }
    bool Has(const std::string& name) const { return IndexOf(name) >= 0; }
};

class OpsJourney : public drivetest::DrivePageJourney {
protected:
    OpsJourney() : DrivePageJourney(1500) {}

    // The journey reads the service's state with a session of its own.
    void SetUp() override {
        DrivePageJourney::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        MarletClient::Config.SetServerUrl(m_server->baseUrl());
        Json::Value reply;
        MarletClient::UserLogin(kDemoAccount, kDemoPassword, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
    void TearDown() override {
        if (MarletClient::GetUserSession()) MarletClient::UserLogout(nullptr, nullptr);
        DrivePageJourney::TearDown();
    }

    static Listing Listed(int folderId) {
        Json::Value reply;
        if (folderId == kRecycleBin)
            MarletClient::FmTrashOpen(0, 100, Keep, &reply);
        else
            MarletClient::FMOpenFolder(std::to_string(folderId), 0, 100, Keep, &reply);
        Listing listing;
        for (const Json::Value& file : reply["files"]) {
            listing.names.push_back(file["f_name"].asString());
            listing.ids.push_back(static_cast<std::int32_t>(file["f_id"].asInt64()));
            listing.folders += file["f_type"].asInt() == 0;
        }
        return listing;
    }
    // Waits until the service lists `name` in the folder (or, with `listed` false, no longer does).
    static bool ServiceLists(int folderId, const std::string& name, bool listed = true) {
        return uitest::RunUntil([&] { return Listed(folderId).Has(name) == listed; }, kServiceLimitMs);
    }

    // Clicks until the window shows a change: a click sent while the layout still moves may miss.
    bool ClickChanging(const QRect& main, QPoint at) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QImage before = Grab(main);
            if (!uitest::ClickAt(at)) return false;
            if (uitest::RunUntil([&] { return Grab(main) != before; }, 5000)) return true;
        }
        return false;
    }
    // The top folder's node and, below it, its folders and then the recycle bin.
    QPoint TreeNode(const QRect& main, int index) {
        return RowCentre(InMainRect(main, L"NETDISK_dirtree"), kTreeInsetTop, index);
    }
    // The list shows the folder again as the service lists it.
    void Refresh(const QRect& main) {
        ASSERT_TRUE(uitest::ClickAt(InMain(main, L"NETDISK_ButtonRefresh")));
        Settle();
    }
};

TEST_F(OpsJourney, NewFolderRenameDeleteRestoreAndCopyAFile) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    const QRect list = InMainRect(*main, L"NETDISK_TreeFileList");
    ASSERT_FALSE(list.isEmpty());
    Step(*main, "journey_ops_start.png");

    // New folder: the proposed name is all selected, typing replaces it.
    ASSERT_TRUE(ClickChanging(*main, InMain(*main, L"NETDISK_ButtonNewFolder")));
    Type(kMade);
    Step(*main, "journey_ops_naming.png");
    Key("Return");
    ASSERT_TRUE(ServiceLists(kTopFolder, kMade));
    EXPECT_FALSE(Listed(kTopFolder).Has("新建文件夹"));
    Step(*main, "journey_ops_new_folder.png");

    // Rename: a click selects the row, a second one on its name opens the edit.
    Refresh(*main);
    int row = Listed(kTopFolder).IndexOf(kMade);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ClickChanging(*main, FileRowIcon(list, row)));
    ASSERT_TRUE(ClickChanging(*main, FileRowName(list, row))) << "no edit opened on the selected name";
    Type(kRenamed);
    Step(*main, "journey_ops_renaming.png");
    Key("Return");
    ASSERT_TRUE(ServiceLists(kTopFolder, kRenamed));
    EXPECT_FALSE(Listed(kTopFolder).Has(kMade));
    Step(*main, "journey_ops_renamed.png");

    // Delete, confirmed in the dialog.
    Refresh(*main);
    row = Listed(kTopFolder).IndexOf(kRenamed);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ClickChanging(*main, FileRowIcon(list, row)));
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonDelete")));
    const std::optional<QRect> confirm = WaitForWindow(kConfirmTitle);
    ASSERT_TRUE(confirm.has_value());
    Screenshot(*confirm, "journey_ops_confirm_delete.png");
    Key("Return");
    ASSERT_TRUE(ServiceLists(kTopFolder, kRenamed, false));
    ASSERT_TRUE(ServiceLists(kRecycleBin, kRenamed));
    Step(*main, "journey_ops_deleted.png");

    // Restore from the recycle bin, the node after the top folder's folders.
    ASSERT_TRUE(ClickChanging(*main, TreeNode(*main, 1 + Listed(kTopFolder).folders)));
    Settle();
    row = Listed(kRecycleBin).IndexOf(kRenamed);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(ClickChanging(*main, FileRowIcon(list, row)));
    ASSERT_TRUE(uitest::ClickAt(InMainRect(*main, L"NETDISK_ButtonRestore", kRecycleBinToolbar).center()));
    ASSERT_TRUE(ServiceLists(kTopFolder, kRenamed));
    EXPECT_FALSE(Listed(kRecycleBin).Has(kRenamed));
    Step(*main, "journey_ops_restored.png");

    // Copy a file of the top folder and paste it into "文档". The top folder shows the restored
    // folder once it is fetched again.
    ASSERT_TRUE(ClickChanging(*main, TreeNode(*main, 0)));
    Refresh(*main);
    const Listing top = Listed(kTopFolder);
    ASSERT_TRUE(top.Has("readme.txt") && top.Has("文档"));
    ASSERT_TRUE(ClickChanging(*main, FileRowIcon(list, top.IndexOf("readme.txt"))));
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonCopy")));
    ASSERT_TRUE(ClickChanging(*main, TreeNode(*main, 1 + top.IndexOf("文档"))));
    Settle();
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonPaste")));
    const std::int32_t documents = top.ids[static_cast<std::size_t>(top.IndexOf("文档"))];
    ASSERT_TRUE(ServiceLists(documents, "readme.txt"));
    EXPECT_TRUE(Listed(kTopFolder).Has("readme.txt")) << "a copy leaves the original";
    Step(*main, "journey_ops_pasted.png");
    EXPECT_TRUE(m_program->Running());
}

}  // namespace
