// A local copy is the file our own download of an item wrote, found by the item's id and size,
// never by its name: the own-space view against a live marlet-server and a real task database,
// its rows' marks and its double click, which opens the copy or else downloads the file anew.
#include "drive/FileIcons.h"
#include "drive/drive_view_support.h"
#include "transfer/task_manager.h"
#include "transfer/ui/desktop_recorder.h"  // tests/transfer/ui

#include <QTest>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

using namespace DuiLib;
using drivetest::DriveViewTest;

constexpr std::int32_t kTop = 1;
constexpr wchar_t kName[] = L"预算 表 📊.xlsx";
constexpr char kOurs[] = "我们的预算 2027";
// Another account's file of that name, of the very same size.
constexpr char kStrangers[] = "别人的预算 2027";
static_assert(sizeof kOurs == sizeof kStrangers);

class LocalCopies : public DriveViewTest {
protected:
    void SetUp() override {
        DriveViewTest::SetUp();
        if (HasFatalFailure()) return;
        tasks->_Init((local.path() / "tasks.db").string());
        tasks->StartTaskMonitor();
        downloads = ToLocalPath(LocalPaths::GetDownloadFolder());
        std::filesystem::create_directories(downloads);
        // Uploaded from elsewhere: a finished upload is no local copy either.
        const std::filesystem::path source = local.path() / ToLocalPath(kName);
        std::ofstream(source) << kOurs;
        Json::Value result;
        ASSERT_NE(tasks->CreateNewUploadTask(std::to_string(kTop), source.string(), "", result), nullptr);
        Settle([&] { return tasks->GetUploadingTasks().empty(); });
        ActivateAndWait();
    }
    void TearDown() override {
        tasks->StopTaskMonitor();
        tasks->_UnInit();
        DriveViewTest::TearDown();
    }

    CControlUI* Row() const {
        for (int index = 0; index < ListRows(); ++index)
            if (const TMYFILEINFO* item = ItemOfTag(view_->Controls().list->GetItemAt(index)->GetTag());
                item && item->name == kName)
                return view_->Controls().list->GetItemAt(index);
        return nullptr;
    }
    // The row shows the local-copy mark, after the top-level folder is shown again.
    bool MarkedAfterShowingAgain() {
        view_->SelectTreeNode(view_->RootItem()->treeNode, true);
        CControlUI* row = Row();
        EXPECT_NE(row, nullptr);
        if (!row) return false;
        auto* line = static_cast<CContainerUI*>(static_cast<CContainerUI*>(row)->GetItemAt(0));
        return line->GetItemAt(0)->GetForeImage() == SmallIcon(*ItemOfTag(row->GetTag()), true);
    }
    void DoubleClick() {
        window_->GetPaintManager().UpdateLayout();
        uitest::Pump();
        ASSERT_NE(Row(), nullptr);
        QTest::mouseDClick(window_->GetHWND(), Qt::LeftButton, {}, uitest::Centre(Row()));
        uitest::Pump();
    }
    // The double click downloaded the file to `name` in the download folder.
    void ExpectDownloadedTo(const char* name) {
        const std::filesystem::path path = downloads / name;
        Settle([&] { return tasks->GetDownloadingTasks().empty() && std::filesystem::exists(path); });
        EXPECT_EQ(Content(path), kOurs);
    }
    static std::string Content(const std::filesystem::path& path) {
        std::ifstream file(path);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    CTaskManager* tasks = CTaskManager::GetInstance();
    platform_test::TempFolder local;
    std::filesystem::path downloads;
    transfer_ui_test::OpenedUrls opened;
};

TEST_F(LocalCopies, AStrangersFileOfTheSameNameIsNotOursWhileOurDownloadIsFoundAndOpened) {
    std::ofstream(downloads / ToLocalPath(kName)) << kStrangers;
    EXPECT_FALSE(MarkedAfterShowingAgain());

    DoubleClick();
    ExpectDownloadedTo("预算 表 📊 (1).xlsx");
    EXPECT_TRUE(opened.opened.isEmpty()) << "the stranger's file was opened";
    EXPECT_EQ(Content(downloads / ToLocalPath(kName)), kStrangers);

    EXPECT_TRUE(MarkedAfterShowingAgain());
    DoubleClick();
    ASSERT_EQ(opened.opened.size(), 1);
    EXPECT_EQ(std::filesystem::path(opened.opened.front().toLocalFile().toStdString()),
              downloads / "预算 表 📊 (1).xlsx");
    EXPECT_TRUE(tasks->GetDownloadingTasks().empty()) << "opening a copy downloads nothing";
}

TEST_F(LocalCopies, OurCopyChangedSinceIsNoLongerTheCopyAndTheDoubleClickDownloadsAnew) {
    DoubleClick();
    ExpectDownloadedTo("预算 表 📊.xlsx");
    const std::filesystem::path elsewhere = local.path() / "elsewhere.xlsx";
    std::ofstream(elsewhere) << kStrangers;
    struct Change {
        const char* what;
        const char* copy;
        std::function<void(const std::filesystem::path&)> apply;
        const char* nextDownload;
    };
    for (const Change& change : {
             Change{"cut short", "预算 表 📊.xlsx",
                    [](const std::filesystem::path& copy) { std::filesystem::resize_file(copy, 3); },
                    "预算 表 📊 (1).xlsx"},
             Change{"a link to a file of the same size", "预算 表 📊 (1).xlsx",
                    [&](const std::filesystem::path& copy) {
                        std::filesystem::remove(copy);
                        std::filesystem::create_symlink(elsewhere, copy);
                    },
                    "预算 表 📊 (2).xlsx"},
         }) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(MarkedAfterShowingAgain());
        change.apply(downloads / change.copy);
        EXPECT_FALSE(MarkedAfterShowingAgain());
        DoubleClick();
        ExpectDownloadedTo(change.nextDownload);
    }
    EXPECT_TRUE(opened.opened.isEmpty()) << "a changed file was opened";
}

}  // namespace
