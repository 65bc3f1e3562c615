// The operations of the own and shared views against a live marlet-server: what the service
// holds afterwards, what the view was asked, and the notices the user sees.
#include "client/local_path.h"
#include "client/local_paths.h"
#include "drive/ops/FreeNames.h"
#include "ops_fixture.h"
#include "transfer/local_files.h"
#include "transfer/task_manager.h"

#include <fstream>

namespace {

using opstest::OpsTest;
using Names = std::vector<std::wstring>;

// Makes a folder known only on this side; the service has never heard of it. Tests use it for
// names to avoid and for rows that no request should touch.
std::shared_ptr<TMYFILEINFO> Folder(const std::wstring& name) {
    auto folder = std::make_shared<TMYFILEINFO>();
    folder->name = name;
    folder->mime = L"directory";
    return folder;
}

// The text type is deduced from both arguments, which must agree. A string literal would not match
// the vector's element type, so the two overloads below wrap it first.
template <typename Text>
bool Has(const std::vector<Text>& texts, const Text& text) {
    return std::ranges::find(texts, text) != texts.end();
}
bool Has(const std::vector<std::string>& calls, const char* call) { return Has(calls, std::string(call)); }
bool Has(const Names& names, const wchar_t* name) { return Has(names, std::wstring(name)); }

// The plain name is tried before any number, and the first gap wins: with only "(1)" taken the
// plain name is proposed, and with both taken, in either order, it is "(2)".
TEST(FolderNameProposal, TakesTheFirstNameNoChildCarries) {
    const struct {
        Names children;
        std::wstring proposed;
    } cases[] = {
        {{}, L"新建文件夹"},
        {{L"新建文件夹"}, L"新建文件夹 (1)"},
        {{L"新建文件夹", L"新建文件夹 (1)"}, L"新建文件夹 (2)"},
        {{L"新建文件夹 (1)"}, L"新建文件夹"},
        {{L"新建文件夹 (1)", L"新建文件夹"}, L"新建文件夹 (2)"},
    };
    for (const auto& [children, proposed] : cases) {
        auto folder = Folder(L"f");
        for (const std::wstring& name : children) folder->Append(Folder(name));
        EXPECT_EQ(ProposeFolderName(*folder), proposed) << children.size();
    }
}

TEST(FreeLocalPath, AnExistingOrAlreadyChosenNameGetsANumber) {
    platform_test::TempFolder local;
    // The stream is a temporary and closes at the end of the statement, so the file is on disk
    // before FreeLocalPath looks for it.
    std::ofstream(local.path() / "report.doc") << "x";
    std::ofstream(local.path() / "report (1).doc") << "x";
    std::ofstream(local.path() / ".profile") << "x";
    EXPECT_EQ(FreeLocalPath(local.path(), L"fresh.txt"), local.path() / "fresh.txt");
    // report.doc and report (1).doc both exist, so the number goes up to 2. It stands before the
    // extension, which keeps the file type.
    EXPECT_EQ(FreeLocalPath(local.path(), L"report.doc"), local.path() / "report (2).doc");
    // Says that a name is already chosen though nothing is on disk yet. With "(2)" claimed this
    // way the search goes on to "(3)".
    const LocalPathTaken taken = [&](const std::filesystem::path& path) {
        return path == local.path() / "report (2).doc";
    };
    EXPECT_EQ(FreeLocalPath(local.path(), L"report.doc", taken), local.path() / "report (3).doc");
    // The leading dot does not start an extension, so the number goes to the end and not in front
    // of ".profile".
    EXPECT_EQ(FreeLocalPath(local.path(), L".profile"), local.path() / ".profile (1)");

    // A name at the file system's limit makes room for its number.
    std::wstring longest;
    // Four characters of three UTF-8 bytes each, 21 times, make 252 bytes; ".md" brings them to
    // 255. " (1)" needs four more, so at least two whole characters have to go from the stem.
    for (int i = 0; i < 21; ++i) longest += L"长文件名";
    longest += L".md";
    ASSERT_TRUE(std::ofstream(local.path() / ToLocalPath(longest)).good()) << "255 bytes fit";
    const std::filesystem::path numbered = FreeLocalPath(local.path(), longest);
    EXPECT_TRUE(numbered.filename().string().ends_with(" (1).md")) << numbered;
    EXPECT_LE(numbered.filename().string().size(), kMaxFileNameBytes) << numbered;
    // Creating the file shows that the shortened name is one the file system accepts, not merely
    // short enough.
    EXPECT_TRUE(std::ofstream(numbered).good()) << numbered;
}

// A download writes "<name>.tmp" first: a name whose partial file's place is taken (a file a
// sharer named so, a link another user put into a shared folder) is not free either.
TEST(FreeLocalPath, ANameWhosePartialFileIsTakenGetsANumber) {
    platform_test::TempFolder local;
    std::ofstream(local.path() / "notes.txt.tmp") << "shared as notes.txt.tmp";
    // The link's target does not exist, so a check that follows links would call the place free,
    // and a download would then write through the link. The link itself has to count as taken.
    std::filesystem::create_symlink(local.path() / "victim", local.path() / "报告 📄.pdf.tmp");
    std::ofstream(local.path() / "报告 📄 (1).pdf.tmp") << "x";
    EXPECT_EQ(FreeLocalPath(local.path(), L"notes.txt"), local.path() / "notes (1).txt");
    // The plain name is blocked by the link and "(1)" by its own partial file, which leaves "(2)".
    EXPECT_EQ(FreeLocalPath(local.path(), L"报告 📄.pdf"), local.path() / "报告 📄 (2).pdf");

    // Opening a file joins a download of ours to its name, and takes a free name past anything else.
    const LocalPathTaken ours = [&](const std::filesystem::path& path) { return path == local.path() / "notes.txt"; };
    // The partial file of notes.txt is in the way here as well, but the name is claimed as our own
    // download, so opening joins it instead of moving on to "(1)".
    EXPECT_EQ(OpeningDownloadPath(local.path(), L"notes.txt", ours), local.path() / "notes.txt");
    EXPECT_EQ(OpeningDownloadPath(local.path(), L"报告 📄.pdf", ours), local.path() / "报告 📄 (2).pdf");
    EXPECT_EQ(OpeningDownloadPath(local.path(), L"fresh.txt", ours), local.path() / "fresh.txt");
    // The link's target is still missing: picking a name creates nothing through the link.
    EXPECT_FALSE(std::filesystem::exists(local.path() / "victim"));
}

TEST_F(OpsTest, ANewFolderIsProposedAFreeNameAndMadeWhenNamed) {
    Open(*view.root);
    ops.NewFolder();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetName(), L"NetDiskListEditItem");
    EXPECT_EQ(Edit()->GetText(), L"新建文件夹");
    EXPECT_FALSE(controls.ControlBySuffix(L"ButtonNewFolder")->IsEnabled());
    // A second new folder waits for the first to be named.
    ops.NewFolder();
    // One row more than the folder has children: the second call added no second placeholder.
    EXPECT_EQ(controls.list->GetCount(), static_cast<int>(view.root->children.size()) + 1);

    Edit()->SetText(L"季度");
    // The commit sends the request and returns; the answer arrives later through the message loop.
    // The second commit must find nothing left to send, which the count of 1 on the server
    // confirms.
    edit.CommitRowEdit();
    // The killfocus that follows the return sends nothing more.
    edit.CommitRowEdit();
    // "enable new" is the last call the handler of a new folder makes, so once it is seen the item
    // and the row are up to date.
    AwaitCall("enable new");
    ASSERT_NE(Child(*view.root, L"季度"), nullptr);
    // The placeholder starts with id 0 and takes the service's id. Anything above 1, the top
    // folder's id, shows that this happened.
    EXPECT_GT(Child(*view.root, L"季度")->id, 1);
    EXPECT_EQ(std::ranges::count(NamesOnServer(1), L"季度"), 1);
    EXPECT_TRUE(window->notices.empty());

    // The next proposal skips the name in use now.
    Open(*view.root);
    // Renames the item in the view's tree alone; the service still calls it 季度. The proposal reads
    // the loaded children, so this is enough to make the default name taken.
    std::ranges::find_if(view.root->children, [](const auto& c) { return c->name == L"季度"; })->get()->name =
        L"新建文件夹";
    ops.NewFolder();
    EXPECT_EQ(Edit()->GetText(), L"新建文件夹 (1)");
}

TEST_F(OpsTest, ANameTheServiceRefusesShowsItsNoticeAndDropsThePlaceholder) {
    const struct {
        std::wstring name;
        std::wstring notice;
    } cases[] = {
        {L"a/b", L"新建文件夹失败，名称含有特殊字符"},
    };
    for (const auto& [name, notice] : cases) {
        Open(*view.root);
        const Names before = NamesOnServer(1);
        // Earlier notices and calls are dropped so that the waits and comparisons below see what
        // this case caused.
        window->notices.clear();
        view.calls.clear();
        ops.NewFolder();
        Edit()->SetText(name);
        edit.CommitRowEdit();
        AwaitCall("enable new");
        // The notice comes through the window's queue, after the handler is done.
        Settle([&] { return !window->notices.empty(); });
        EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, notice}}));
        EXPECT_TRUE(Has(view.calls, "remove element"));
        // The server's list is the same as before, so the refused name left nothing behind there
        // either.
        EXPECT_EQ(NamesOnServer(1), before);
    }
}

// The check happens before anything is sent, so there is no reply to wait for: pumping the
// messages once delivers the notice. Edit mode has ended and the button is enabled again without a
// result handler.
TEST_F(OpsTest, AnEmptyNameIsRefusedWithoutARequest) {
    Open(*view.root);
    const Names before = NamesOnServer(1);
    ops.NewFolder();
    Edit()->SetText(L"");
    edit.CommitRowEdit();
    uitest::Pump();
    EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, L"文件名不能为空"}}));
    EXPECT_EQ(state.editControl, nullptr);
    EXPECT_TRUE(Has(view.calls, "select node forced"));
    EXPECT_TRUE(Has(view.calls, "enable new"));
    EXPECT_EQ(NamesOnServer(1), before);
}

TEST_F(OpsTest, ATileRenameKeepsTheExtensionAndAnUnchangedNameSendsNothing) {
    Open(*view.root);
    TMYFILEINFO* documents = Child(*view.root, L"文档");
    ASSERT_NE(documents, nullptr);
    // Holds the folder by a shared pointer, because opening or refreshing the parent may replace
    // its children while the test still uses this one.
    const std::shared_ptr<TMYFILEINFO> folder = documents->weak_from_this().lock();
    state.listMode = false;
    Open(*folder);

    // Unchanged: the edit ends at once; the service still has the old name.
    Select({L"report.doc"});
    ops.RenameSelected();
    ASSERT_NE(Edit(), nullptr);
    // In tile mode the edit control shows the name without its extension. On commit ".doc" is put
    // back, so typing "final" gives "final.doc".
    EXPECT_EQ(Edit()->GetText(), L"report");
    edit.CommitRowEdit();
    EXPECT_EQ(state.editControl, nullptr);
    EXPECT_TRUE(Has(NamesOnServer(folder->id), L"report.doc"));

    Select({L"report.doc"});
    view.calls.clear();
    ops.RenameSelected();
    Edit()->SetText(L"final");
    edit.CommitRowEdit();
    // The folder is marked stale at the commit, before the reply has come, so this is checked
    // ahead of the wait.
    EXPECT_TRUE(std::ranges::find(state.staleFolderIds, folder->id) != state.staleFolderIds.end());
    AwaitCall("end edit");
    const Names names = NamesOnServer(folder->id);
    EXPECT_TRUE(Has(names, L"final.doc"));
    EXPECT_FALSE(Has(names, L"report.doc"));
    EXPECT_TRUE(window->notices.empty());
}

TEST_F(OpsTest, ARenameToATakenNameShowsTheNotice) {
    Open(*view.root);
    Select({L"照片"});
    ops.RenameSelected();
    ASSERT_NE(Edit(), nullptr);
    EXPECT_EQ(Edit()->GetText(), L"照片");
    Edit()->SetText(L"项目");
    edit.CommitRowEdit();
    AwaitCall("end edit");
    // "end edit" comes from the handler, but the notice is delivered through the window's queue
    // and may arrive later, so it gets a wait of its own.
    Settle([&] { return !window->notices.empty(); });
    EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, L"重命名失败，文件重名"}}));
    EXPECT_TRUE(Has(NamesOnServer(1), L"照片"));
}

TEST_F(OpsTest, DeleteAsksThenMovesToTheRecycleBinAndRestoreBringsItBack) {
    Open(*view.root);
    Select({L"readme.txt", L"照片"});
    answer = false;
    // Answering no leaves the pending operation untouched, so a later paste or delete does not
    // pick up a selection the user decided against.
    ops.DeleteSelected();
    EXPECT_EQ(questions, Names{L"是否删除当前选定的文件或文件夹？"});
    EXPECT_EQ(state.pendingOperation, kPendingNone);

    answer = true;
    ops.DeleteSelected();
    EXPECT_EQ(state.pendingOperation, kPendingDelete);
    EXPECT_EQ(state.pendingItems.size(), 2U);
    AwaitCall("clear pending");
    EXPECT_FALSE(Has(NamesOnServer(1), L"readme.txt"));
    EXPECT_FALSE(Has(NamesOnServer(1), L"照片"));

    // The kind tells the loading code which space to ask. The recycle bin's top has id 1, like the
    // own space's, so the id alone would not tell them apart.
    view.trash->kind = kSpaceOwnTrash;
    Open(*view.trash);
    EXPECT_TRUE(Has(NamesOnServer(1, kSpaceOwnTrash), L"readme.txt"));
    // Two items were deleted and one is restored: 照片 must come back while readme.txt stays in the
    // bin, so a restore of everything would fail here.
    Select({L"照片"});
    view.calls.clear();
    ops.RestoreSelected();
    EXPECT_EQ(state.pendingOperation, kPendingRestore);
    AwaitCall("refresh view");
    EXPECT_TRUE(Has(NamesOnServer(1), L"照片"));
    EXPECT_FALSE(Has(NamesOnServer(1, kSpaceOwnTrash), L"照片"));
    EXPECT_TRUE(Has(NamesOnServer(1, kSpaceOwnTrash), L"readme.txt"));
}

TEST_F(OpsTest, TheRecycleBinIsDeletedFromAfterAskingAndEmptiedOnlyWhenItHoldsSomething) {
    view.trash->kind = kSpaceOwnTrash;
    Open(*view.trash);
    const Names before = NamesOnServer(1, kSpaceOwnTrash);
    ASSERT_GE(before.size(), 2U);
    // Takes the first name, so the expected rest is simply the list from its second entry on. The
    // size check above makes sure that something is left to empty later.
    Select({before.front()});
    ops.DeleteFromRecycleBin();
    EXPECT_EQ(questions.back(), L"彻底删除后无法恢复，是否要彻底删除？");
    EXPECT_EQ(state.pendingOperation, kPendingTrashDelete);
    EXPECT_TRUE(std::ranges::find(state.staleFolderIds, 1) != state.staleFolderIds.end());
    AwaitCall("clear pending");
    EXPECT_EQ(NamesOnServer(1, kSpaceOwnTrash), Names(before.begin() + 1, before.end()));

    Open(*view.trash);
    answer = false;
    ops.EmptyRecycleBin();
    EXPECT_EQ(questions.back(), L"清空后无法恢复，是清空回收站？");
    // The count is one less than at the start because of the single delete above; declining the
    // question removed nothing more.
    EXPECT_EQ(NamesOnServer(1, kSpaceOwnTrash).size(), before.size() - 1);
    answer = true;
    view.calls.clear();
    ops.EmptyRecycleBin();
    // "show 1" is the last call the handler makes after emptying, so the server can be asked from
    // then on.
    AwaitCall("show 1");
    EXPECT_TRUE(NamesOnServer(1, kSpaceOwnTrash).empty());
    EXPECT_TRUE(window->notices.empty());

    // Already empty: no question at all.
    Open(*view.trash);
    questions.clear();
    ops.EmptyRecycleBin();
    EXPECT_TRUE(questions.empty());
}

TEST_F(OpsTest, CutThenPasteTwiceMovesOnceAndCopyCanBePastedAgain) {
    Open(*view.root);
    // The three folders are opened in turn, and each is used after another was shown. The shared
    // pointers keep them valid however the tree is rebuilt meanwhile.
    const std::shared_ptr<TMYFILEINFO> documents = Child(*view.root, L"文档")->weak_from_this().lock();
    const std::shared_ptr<TMYFILEINFO> projects = Child(*view.root, L"项目")->weak_from_this().lock();
    const std::shared_ptr<TMYFILEINFO> photos = Child(*view.root, L"照片")->weak_from_this().lock();
    Open(*documents);
    Select({L"report.doc", L"budget.xls"});
    ops.Cut();
    EXPECT_EQ(state.pendingOperation, kPendingCut);
    EXPECT_TRUE(controls.ControlBySuffix(L"ButtonPaste")->IsEnabled());

    Open(*projects);
    ops.Paste();
    AwaitCall("clear pending");
    EXPECT_TRUE(Has(NamesOnServer(projects->id), L"report.doc"));
    EXPECT_FALSE(Has(NamesOnServer(documents->id), L"report.doc"));
    // The documents are not the open folder at this point. The handler finds them through the
    // pending references and takes the moved items out, so the tree agrees with the service
    // without another load.
    EXPECT_EQ(Child(*documents, L"report.doc"), nullptr) << "moved items leave their former folder";

    view.calls.clear();
    Open(*photos);
    // The move has cleared the pending items, so this paste has nothing to send. There is no reply
    // to wait for, and one pump is enough.
    ops.Paste();
    uitest::Pump();
    EXPECT_FALSE(Has(view.calls, "clear pending"));
    EXPECT_FALSE(Has(NamesOnServer(photos->id), L"report.doc"));

    Open(*documents);
    Select({L"slides.ppt"});
    ops.Copy();
    EXPECT_EQ(state.pendingOperation, kPendingCopy);
    Open(*photos);
    ops.Paste();
    AwaitCall("clear pending");
    EXPECT_TRUE(Has(NamesOnServer(photos->id), L"slides.ppt"));
    // A copy leaves its source alone: slides.ppt is now in both folders, where the cut above left
    // report.doc in one.
    EXPECT_TRUE(Has(NamesOnServer(documents->id), L"slides.ppt"));
    EXPECT_TRUE(window->notices.empty());
}

TEST_F(OpsTest, PastingTheTopFolderShowsTheRefusal) {
    Open(*view.root);
    state.pendingOperation = kPendingCopy;
    // Sets the pending state by hand, as the top folder is not a row that could be selected and
    // copied. The refusal then comes from the service, through the paste's own result handler.
    state.pendingItems = {RefOf(*view.root)};
    Open(*Child(*view.root, L"项目"));
    ops.Paste();
    Settle([&] { return !window->notices.empty(); });
    EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, L"复制文件失败，根目录不能复制"}}));
    EXPECT_EQ(state.pendingOperation, kPendingCopy) << "a failed paste can be repeated";
}

// Another client took the targets away meanwhile: the service refuses, the user reads why.
TEST_F(OpsTest, RefusedRemovesAndRecycleBinChangesShowTheirNotices) {
    using GoneElsewhere = void (*)(const MarletClient::StringList& ids, CallBackFunc, void*);
    // Each case names the request another client would have made first, the operation the user
    // then tries, and the notice that follows. The member pointers let one loop drive three
    // different operations.
    const struct {
        const char* name;
        bool inRecycleBin;
        GoneElsewhere goneElsewhere;
        void (CFileOperations::*operation)();
        const wchar_t* notice;
    } cases[] = {
        {"delete", false, MarletClient::FmRm, &CFileOperations::DeleteSelected, L"删除文件失败，文件名异常"},
        // The stand-in's "not in the recycle bin" has no text of its own here.
        {"delete from the recycle bin", true, MarletClient::FmTrashDel, &CFileOperations::DeleteFromRecycleBin,
         L"删除回收站文件失败，未知错误"},
        {"restore", true, MarletClient::FmTrashResume, &CFileOperations::RestoreSelected,
         L"还原回收站文件失败，文件名异常"},
    };
    view.trash->kind = kSpaceOwnTrash;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMYFILEINFO& folder = c.inRecycleBin ? *view.trash : *view.root;
        Open(folder);
        ASSERT_FALSE(folder.children.empty());
        const TMYFILEINFO& target = *folder.children.back();
        Select({target.name});
        // Goes to the service directly and without a callback, so the view does not hear of it.
        // The order matters: the row must be loaded and selected while the item still exists, or
        // there would be nothing to act on.
        c.goneElsewhere({std::to_string(target.id)}, nullptr, nullptr);
        window->notices.clear();
        (ops.*c.operation)();
        Settle([&] { return !window->notices.empty(); });
        // Compares the whole list, so a refusal has to show exactly one notice.
        EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, c.notice}}));
    }
}

// Runs the operations one after another with nothing selected and nothing pending. None may ask a
// question, enter edit mode or set a pending operation, since the next one would act on what was
// left behind.
TEST_F(OpsTest, NothingSelectedStartsNothing) {
    Open(*view.root);
    Select({});
    ops.DeleteSelected();
    ops.Copy();
    ops.Cut();
    ops.RestoreSelected();
    ops.RenameSelected();
    ops.ShareSelected();
    ops.Paste();
    uitest::Pump();
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(state.pendingOperation, kPendingNone);
    EXPECT_EQ(state.editControl, nullptr);
    EXPECT_TRUE(view.calls.empty() || !Has(view.calls, "clear pending"));
    EXPECT_TRUE(window->notices.empty());
}

TEST_F(OpsTest, TwoFilesAndAFolderQueueTwoDownloadsUnderFreeNames) {
    platform_test::TempFolder local;
    std::ofstream(local.path() / "readme.txt") << "already here";
    LocalPaths::SetDownloadFolder(FromLocalPath(local.path()) + L"/");
    // The task database lies in the temporary folder, so the tasks counted below are the ones this
    // test queued.
    CTaskManager::GetInstance()->_Init((local.path() / "tasks.db").string());
    Open(*view.root);
    const std::shared_ptr<TMYFILEINFO> documents = Child(*view.root, L"文档")->weak_from_this().lock();
    Open(*documents);
    Select({L"report.doc", L"manual.pdf"});
    // A folder in the selection is skipped without a word.
    documents->Append(Folder(L"inner"));
    // The row is added by hand because opening the folder again would load it from the service,
    // which has no "inner", and the item would be lost.
    controls.list->Add(MakeListRow(*documents->children.back(), ColumnWidths{}, false));
    Select({L"report.doc", L"manual.pdf", L"inner"});
    ops.DownloadSelected();
    // Counts tips and notices together, so the wait also ends when a download is refused; the next
    // check then prints that notice instead of running into a timeout.
    Settle([&] { return view.tips.size() + window->notices.size() >= 2; });
    EXPECT_TRUE(window->notices.empty()) << window->notices.front().second;
    EXPECT_EQ(CTaskManager::GetInstance()->GetTaskIdList().size(), 2U);
    // Closes the task database before the temporary folder that holds it is removed at the end of
    // the test.
    CTaskManager::GetInstance()->_UnInit();

    // An existing local file is never the target.
    EXPECT_EQ(FreeLocalPath(local.path(), L"readme.txt"), local.path() / "readme (1).txt");
}

TEST_F(OpsTest, DownloadsOfOneNameStartedApartEachArriveWithTheirOwnBytes) {
    platform_test::TempFolder local;
    LocalPaths::SetDownloadFolder(FromLocalPath(local.path()) + L"/");
    CTaskManager* tasks = CTaskManager::GetInstance();
    tasks->_Init((local.path() / "tasks.db").string());
    Open(*view.root);
    const std::shared_ptr<TMYFILEINFO> documents = Child(*view.root, L"文档")->weak_from_this().lock();
    Open(*documents);
    // "readme.txt" in the top folder and, after the rename, in the documents too.
    Json::Value reply;
    // Renames through the client and not through the view, so the documents must be opened again
    // before the new name can be selected.
    MarletClient::FmReName(std::to_string(Child(*documents, L"report.doc")->id), "readme.txt", Keep, &reply);
    ASSERT_EQ(reply["code"].asInt(), 0);
    Open(*documents);
    Select({L"readme.txt"});
    ops.DownloadSelected();
    Settle([&] { return view.tips.size() == 1; });
    // The first download has not written anything yet when the second one picks its name.
    Open(*view.root);
    Select({L"readme.txt"});
    // The monitor has not started, so neither readme.txt nor its partial file is on disk. The name
    // has to be avoided because a queued task holds it, and the second download becomes "readme
    // (1).txt".
    ops.DownloadSelected();
    Settle([&] { return view.tips.size() == 2; });
    EXPECT_TRUE(window->notices.empty());

    // Transfers begin here, with both tasks queued, so the names were settled before any byte
    // arrived.
    tasks->StartTaskMonitor();
    auto firstLine = [&](const char* name) {
        std::string line;
        std::getline(std::ifstream(local.path() / name), line);
        return line;
    };
    Settle([&] { return tasks->GetDownloadingTasks().empty(); });
    tasks->StopTaskMonitor();
    // The documents' file was queued first and keeps the plain name. Comparing the first lines
    // shows that neither download wrote into the other's file.
    EXPECT_EQ(firstLine("readme.txt"), "Quarterly report");
    EXPECT_EQ(firstLine("readme (1).txt"), "Welcome to Marlet");
}

TEST_F(OpsTest, UploadAddsTheChosenFilesToTheSelectedFolder) {
    platform_test::TempFolder local;
    CTaskManager::GetInstance()->_Init((local.path() / "tasks.db").string());
    Open(*view.root);
    const std::int32_t total = view.root->total;
    // An empty choice is what a cancelled file dialog gives. The folder's total must not change
    // then.
    chosenFiles = {};
    ops.Upload();
    EXPECT_EQ(view.root->total, total);
    std::ofstream(local.path() / "a.txt") << "a";
    std::ofstream(local.path() / "b.txt") << "b";
    chosenFiles = {FromLocalPath(local.path() / "a.txt"), FromLocalPath(local.path() / "b.txt")};
    ops.Upload();
    // The total grows by the two files as soon as they are queued, without waiting for a transfer.
    // The tip, on the other hand, appears once for the whole choice.
    EXPECT_EQ(view.root->total, total + 2);
    Settle([&] { return view.tips.size() == 1; });
    EXPECT_EQ(view.tips, Names{L"任务已经添加至上传列表"});
    CTaskManager::GetInstance()->_UnInit();
}

// Toolbar buttons and context menu entries go through the same Run. It returns true for a name it
// handles and false for one like ButtonBack, which is left to others.
TEST_F(OpsTest, CommandsReachTheirOperationByButtonAndMenuName) {
    Open(*view.root);
    Select({L"照片"});
    EXPECT_TRUE(ops.Run(L"netDisk_rbutton_copy"));
    EXPECT_EQ(state.pendingOperation, kPendingCopy);
    Select({L"文档"});
    EXPECT_TRUE(ops.Run(L"ButtonCut"));
    EXPECT_EQ(state.pendingOperation, kPendingCut);
    // The cut replaces the items of the copy before it and does not add to them: the first pending
    // item is now 文档.
    EXPECT_EQ(state.pendingItems.front().id, Child(*view.root, L"文档")->id);
    EXPECT_TRUE(ops.Run(L"netDisk_rbutton_rename"));
    EXPECT_NE(state.editControl, nullptr);
    EXPECT_FALSE(ops.Run(L"ButtonBack"));
}

class SharedOpsTest : public OpsTest {
protected:
    SharedOpsTest() : OpsTest(1) {}
    // Shares a folder of the own space's top level, so the shared space holds it.
    void Share(const std::wstring& name) {
        auto own = Folder(L"");
        own->id = 1;
        Load(*own);
        ASSERT_NE(Child(*own, name), nullptr);
        Json::Value reply;
        MarletClient::ShareCreate(std::to_string(Child(*own, name)->id), {}, Keep, &reply);
        ASSERT_EQ(reply["code"].asInt(), 0);
    }
};

TEST_F(SharedOpsTest, RenameAndRestoreSendNothingInTheSharedSpace) {
    // Own-space folder shared first, so the shared space holds something.
    Share(L"项目");
    Open(*view.root);
    ASSERT_FALSE(view.root->children.empty());
    const std::wstring name = view.root->children.front()->name;
    const Names before = NamesOnServer(1, kSpaceSharedFolder);
    Select({name});
    ops.RenameSelected();
    // Renaming does open the edit control in the shared space; it is the commit that sends
    // nothing. Edit mode still has to end, and the server's names stay the same.
    ASSERT_NE(Edit(), nullptr);
    Edit()->SetText(L"其它");
    edit.CommitRowEdit();
    uitest::Pump();
    EXPECT_EQ(state.editControl, nullptr);
    EXPECT_EQ(NamesOnServer(1, kSpaceSharedFolder), before);

    // A pending cut is set beforehand so that a restore which went ahead would show: it would
    // replace the operation with kPendingRestore.
    state.pendingOperation = kPendingCut;
    view.calls.clear();
    ops.RestoreSelected();
    uitest::Pump();
    EXPECT_EQ(state.pendingOperation, kPendingCut);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(SharedOpsTest, ANewFolderInTheSharedSpaceGoesThroughTheShareRequest) {
    Share(L"项目");
    Open(*view.root);
    ASSERT_FALSE(view.root->children.empty());
    // Copies the shared pointer, so the folder stays valid when the view moves from the top level
    // into it.
    const std::shared_ptr<TMYFILEINFO> shared = view.root->children.front();
    Open(*shared);
    ops.NewFolder();
    // The placeholder takes the kind of the space it is made in, which is what sends the commit to
    // the share request and not to the own space's.
    EXPECT_EQ(ItemOfTag(state.editedRow->GetTag())->kind, kSpaceSharedFolder);
    Edit()->SetText(L"共用");
    edit.CommitRowEdit();
    AwaitCall("enable new");
    EXPECT_TRUE(Has(NamesOnServer(shared->id, kSpaceSharedFolder), L"共用"));
    EXPECT_TRUE(window->notices.empty());
}

// Shares the user may not change: the demo friend's share, and the top of the user's own share.
TEST_F(SharedOpsTest, RefusedShareChangesShowTheirNotices) {
    // In the shared space ShareSelected works the other way round: it cancels the share of the
    // selected folder, as the first notice shows.
    const struct {
        const char* name;
        const wchar_t* selected;
        void (CFileOperations::*operation)();
        const wchar_t* notice;
    } cases[] = {
        {"cancel another's share", L"Friend's files", &CFileOperations::ShareSelected,
         L"取消共享文件失败，不是文件拥有者"},
        {"delete the top of a share", L"共享资料", &CFileOperations::DeleteSelected, L"删除文件失败，根目录不能删除"},
    };
    Open(*view.root);
    const Names before = NamesOnServer(1, kSpaceSharedFolder);
    // The folder is opened once for both cases. Since the service refuses each change, the rows
    // stay as loaded and the second selection still finds its target.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Child(*view.root, c.selected), nullptr);
        Select({c.selected});
        window->notices.clear();
        (ops.*c.operation)();
        Settle([&] { return !window->notices.empty(); });
        EXPECT_EQ(window->notices, (shelltest::Notices{{kUiNoticeFailure, c.notice}}));
    }
    // Compared after both cases: a notice alone would not prove that the service left the shares
    // as they were.
    EXPECT_EQ(NamesOnServer(1, kSpaceSharedFolder), before);
}

}  // namespace
