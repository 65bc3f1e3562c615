/*
 * Exercises how the task manager keeps transfer tasks in a SQLite table: creating it, reloading
 * rows, saving, reusing and deleting them. Tests run a ManagerSession on a database in a temporary
 * folder; ending one session and opening another on the same file plays a restart of the program.
 * The Database helper opens a second connection to that file, to plant rows or to read what the
 * manager wrote. Planting needs an existing table, so a short session or a create statement comes
 * first, and rows must be in place before the session meant to load them.
 */
#include "transfer/task_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "transfer/sqlite_db.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer_test_support.h"

namespace {

// Direct access to the database file, beside the store's own connection.
class Database {
public:
    explicit Database(const std::string& file) { connection_.Open(file, 1000); }

    // Goes past the manager, so a test can plant states that its calls would not leave behind. The
    // id is left to AUTOINCREMENT: in a fresh table the first row gets 1, the next 2, and tests
    // count on that. Columns not named here take the defaults of the table.
    void AddRow(const std::string& localPath, int state, int percentage, int priority) {
        SqliteStatement insert = connection_.Prepare(
            "insert into task_management (task_name, task_file_id, task_file_name, task_file_pid, "
            "task_percentage, task_trans_dir, task_local_path, task_priority, task_state) "
            "values ('n', '7', 'f', '', ?, 0, ?, ?, ?)");
        // The numbers follow the question marks in the SQL, not the parameters of this method:
        // percentage comes first and state last.
        insert.Bind(1, percentage).Bind(2, localPath).Bind(3, priority).Bind(4, state);
        connection_.Execute(insert);
    }

    // The condition is pasted into the SQL as it stands; the default 1 is true for each row and so
    // counts the whole table.
    std::int64_t Count(const std::string& where = "1") {
        SqliteStatement count = connection_.Prepare("select count(*) from task_management where " + where);
        return connection_.Scalar(count);
    }

    // Selecting * and looking the column up by name lets one query serve any column. The fallback
    // -999 is a value no test expects, so it cannot pass for a stored one. A missing row fails the
    // test at Step.
    std::int64_t IntColumn(int taskId, const std::string& column) {
        SqliteStatement query = connection_.Prepare("select * from task_management where task_id=?");
        query.Bind(1, taskId);
        EXPECT_TRUE(query.Step());
        return query.ColumnInt(column, -999);
    }

    std::string TextColumn(int taskId, const std::string& column) {
        SqliteStatement query = connection_.Prepare("select * from task_management where task_id=?");
        query.Bind(1, taskId);
        EXPECT_TRUE(query.Step());
        return query.ColumnText(column, "<missing>");
    }

    // SQLite keeps the text of the create statement in sqlite_master, so a comparison with it is
    // exact down to the spacing.
    std::string TableSql() {
        SqliteStatement query = connection_.Prepare("select sql from sqlite_master where name='task_management'");
        EXPECT_TRUE(query.Step());
        return query.ColumnText("sql");
    }

private:
    SqliteConnection connection_;
};

// The table as the program first defined it, without its closing parenthesis.
constexpr const char* kOriginalTable =
    "CREATE TABLE \"task_management\" (  [task_id] INTEGER NOT NULL ON CONFLICT ROLLBACK "
    "PRIMARY KEY ON CONFLICT ROLLBACK AUTOINCREMENT, [task_name] CHAR, [task_file_id] "
    "CHAR NOT NULL ON CONFLICT ROLLBACK, [task_file_name] CHAR, [task_file_pid] CHAR NOT "
    "NULL ON CONFLICT ROLLBACK, [task_percentage] INT DEFAULT 0, [task_trans_dir] BOOL "
    "NOT NULL ON CONFLICT ROLLBACK, [task_local_path] CHAR NOT NULL ON CONFLICT "
    "ROLLBACK,[task_priority] INT DEFAULT 0,[task_state] INT DEFAULT 0,[task_pre_sname] "
    "CHAR DEFAULT '',[IS_BACKGROUND] INT DEFAULT 0";

class TaskStoreTest : public ::testing::Test {
protected:
    TempFolder folder_;
    // Built from folder_, which must therefore stay declared above it. GoogleTest makes a new
    // fixture for each test, so the file does not exist until a test creates it.
    const std::string dbFile_ = folder_.File("0123.db");
};

TEST_F(TaskStoreTest, CreatesTheTableOnceWithTheExactStatement) {
    { ManagerSession manager(dbFile_); }
    Database db(dbFile_);
    // The expected text is the original definition with the two partial-file columns added at its
    // end.
    EXPECT_EQ(db.TableSql(), std::string(kOriginalTable) +
                                 ", [task_partial_device] INTEGER DEFAULT 0, [task_partial_inode] INTEGER DEFAULT 0)");
    // A marker for the second session: had that one dropped and recreated the table, the count
    // below would be 0 instead of 1.
    db.AddRow("/d/kept", 0, 0, 0);
    { ManagerSession manager(dbFile_); }
    EXPECT_EQ(db.Count(), 1);
}

// The database tells what the user transfers, and where: readable by this user alone, a new one
// whatever the umask, an earlier version's once it is opened.
TEST_F(TaskStoreTest, TheDatabaseIsReadableByItsUserAlone) {
    const std::string earlier = folder_.File("earlier.db");
    // SQLite takes an empty file for an empty database, so the session can open this one. Mode
    // 0644 gives the group and others the read access that opening has to remove.
    WriteWholeFile(earlier, "");
    std::filesystem::permissions(earlier, std::filesystem::perms(0644));
    for (const std::string& file : {dbFile_, earlier}) {
        SCOPED_TRACE(file);
        // The umask belongs to the whole process, so it is put back before anything is checked.
        // Under 022 a file created with mode 0644 would keep its read access for others, and the
        // comparison with 0600 would fail.
        const mode_t previous = ::umask(022);
        { ManagerSession manager(file); }
        ::umask(previous);
        EXPECT_EQ(std::filesystem::status(file).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST_F(TaskStoreTest, ReloadsUnfinishedRowsWithTheirPriority) {
    { ManagerSession manager(dbFile_); }
    // A row that was running below 100 % comes back with the highest priority: /d/running goes
    // from 0 to INT_MAX, while /d/running-full, at 100 %, keeps its 5. States 3 and -2 are not
    // reloaded; the paused row keeps its -1.
    const struct {
        const char* path;
        int state, percentage, priority;
        bool reloaded;
        int reloadedPriority;
    } rows[] = {
        {"/d/stopped", 0, 10, 0, true, 0},       {"/d/paused", 0, 10, -1, true, -1},
        {"/d/running", 1, 40, 0, true, INT_MAX}, {"/d/running-full", 1, 100, 5, true, 5},
        {"/d/created", -1, 0, 0, true, 0},       {"/d/completed", 3, 100, 0, false, 0},
        {"/d/failed", -2, 0, 0, false, 0},
    };
    Database db(dbFile_);
    for (const auto& row : rows) db.AddRow(row.path, row.state, row.percentage, row.priority);

    ManagerSession manager(dbFile_);
    std::size_t reloaded = 0;
    for (int id : manager->GetTaskIdList()) {
        const auto task = manager->GetTask(id);
        // Ids start at 1 in the order of insertion, so id 3 belongs to rows[2], /d/running.
        const auto& row = rows[id - 1];
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(row.reloaded);
        EXPECT_EQ(task->GetFileLocalPath(), row.path);
        EXPECT_EQ(task->GetTaskState(), row.state);
        EXPECT_EQ(task->GetTaskPercentage(), row.percentage);
        EXPECT_EQ(task->GetPriority(), row.reloadedPriority);
        EXPECT_EQ(task->GetTaskType(), CTask::kTypeFile);
        ++reloaded;
    }
    // The loop alone would also pass with rows missing. Seven rows less the completed and the
    // failed one make five.
    EXPECT_EQ(reloaded, 5u);
    // The completed row is absent from the id list, yet can still be asked for; the failed one
    // appears in neither.
    EXPECT_EQ(manager->GetCompletedTasks().size(), 1u);
}

TEST_F(TaskStoreTest, RowsOfAnOlderTableReadMissingColumnsAsDefaults) {
    {
        // The inner scope closes this connection before the manager opens the file.
        SqliteConnection db;
        db.Open(dbFile_, 1000);
        for (const char* sql : {"create table task_management (task_id integer primary key, task_local_path char, "
                                "task_state int)",
                                "insert into task_management values (4, '/d/old', 1)"}) {
            // Prepared inside the loop, one after the other: the insert cannot be prepared until
            // the create statement has been executed.
            SqliteStatement statement = db.Prepare(sql);
            db.Execute(statement);
        }
    }
    ManagerSession manager(dbFile_);
    const auto task = manager->GetTask(4);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->GetFileLocalPath(), "/d/old");
    EXPECT_EQ(task->GetTaskState(), CTask::kStateRunning);
    EXPECT_EQ(task->GetPriority(), INT_MAX);  // running below 100 %
    // From here on the values have no column behind them: texts read as empty, the direction as
    // download, the partial file as unknown.
    EXPECT_EQ(task->GetFileId(), "");
    EXPECT_EQ(task->GetPreSName(), "");
    EXPECT_FALSE(task->IsUpload());
    EXPECT_FALSE(task->IsBackGround());
    EXPECT_FALSE(task->GetPartialFile().IsKnown());
}

// A database of an earlier version gains the partial file's record: written, then read back after
// a restart, device numbers beyond the signed range included.
TEST_F(TaskStoreTest, AnEarlierVersionsDatabaseKeepsThePartialFileOfATask) {
    {
        SqliteConnection earlier;
        earlier.Open(dbFile_, 1000);
        // The constant stops before the closing parenthesis so that other tests can append
        // columns; here it is closed at once, which gives a table without the partial-file
        // columns.
        SqliteStatement create = earlier.Prepare(std::string(kOriginalTable) + ")");
        earlier.Execute(create);
    }
    // The temporary closes its connection at the end of this statement, before the session opens.
    // Its row gets id 1.
    Database(dbFile_).AddRow("/d/报告 📄.pdf", 1, 40, 0);
    // The first number exceeds what SQLite's signed 64-bit integers hold. Its bits read as signed
    // give -4294967295, so reading back must restore the unsigned value for the comparison below
    // to hold.
    const PartialFileIdentity created{0xFFFF'FFFF'0000'0001ULL, 123456789};
    {
        ManagerSession manager(dbFile_);
        const auto task = manager->GetTask(1);
        ASSERT_TRUE(task);
        EXPECT_FALSE(task->GetPartialFile().IsKnown());
        task->SetPartialFile(created);
        manager->Save(task.get());
    }
    ManagerSession restarted(dbFile_);
    const auto reloaded = restarted->GetTask(1);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->GetPartialFile(), created);
    // Recording the partial file must leave the progress of the row as it was.
    EXPECT_EQ(reloaded->GetTaskPercentage(), 40);
}

TEST_F(TaskStoreTest, TheFinishedRowOfTheSameLocalPathStartsANewTransfer) {
    // Declared outside the block because the id is compared with that of a task from the next
    // session.
    int firstId = 0;
    {
        ManagerSession manager(dbFile_);
        const auto task = manager->CreateNewDownloadTask("7", "/d/a.txt", false, nullptr, nullptr, false);
        ASSERT_TRUE(task);
        firstId = task->GetTaskId();
        task->ChangeState(CTask::kStateCompleted);
        task->ChangePercentage(100);
        manager->Save(task.get());
    }
    ManagerSession manager(dbFile_);
    EXPECT_TRUE(manager->GetTaskIdList().empty());  // completed rows are not reloaded
    // This session holds no task for the path, so the match has to come from the completed row in
    // the file. That row is taken over: same id, but file 8 in place of 7.
    const auto again = manager->CreateNewDownloadTask("8", "/d/a.txt", false, nullptr, nullptr, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetTaskId(), firstId);
    // A new transfer on the old row: waiting, from zero, of the file asked for now.
    EXPECT_EQ(again->GetTaskState(), CTask::kStateStopped);
    EXPECT_EQ(again->GetTaskPercentage(), 0);
    EXPECT_EQ(again->GetFileId(), "8");
    EXPECT_EQ(manager->GetTaskIdList(), std::vector<int>{firstId});
    Database db(dbFile_);
    // One row shows that the old one was reused, not joined by a second. The reset is already in
    // the file, though this session made no call to Save.
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.IntColumn(firstId, "task_state"), CTask::kStateStopped);
    EXPECT_EQ(db.TextColumn(firstId, "task_file_id"), "8");
}

// What tells uploads apart is the pair of target folder and local path: the same path into folders
// 10 and 11 gives two tasks, while asking for 10 again returns the first task object. The local
// file is not created here, so creation does not depend on it.
TEST_F(TaskStoreTest, OneLocalFileIntoTwoFoldersMakesTwoUploads) {
    const std::string path = folder_.File("up.bin");
    ManagerSession manager(dbFile_);
    const auto first = manager->CreateNewUploadTask("10", path, "", nullptr, nullptr);
    const auto second = manager->CreateNewUploadTask("11", path, "", nullptr, nullptr);
    const auto again = manager->CreateNewUploadTask("10", path, "", nullptr, nullptr);
    ASSERT_TRUE(first && second && again);
    EXPECT_NE(first->GetTaskId(), second->GetTaskId());
    EXPECT_EQ(again.get(), first.get());
    Database db(dbFile_);
    EXPECT_EQ(db.Count(), 2);
    // An upload's row holds -1 as its file id, since the id passed at creation is the target
    // folder's. A task_trans_dir of 1 marks the direction.
    EXPECT_EQ(db.TextColumn(first->GetTaskId(), "task_file_id"), "-1");
    EXPECT_EQ(db.IntColumn(first->GetTaskId(), "task_trans_dir"), 1);
    EXPECT_EQ(db.TextColumn(first->GetTaskId(), "task_name"), "upload up.bin");
}

TEST_F(TaskStoreTest, APathWithQuotesIsStoredMatchedAndUpdated) {
    // Pasted into SQL text, the single quote would end the literal and the rest would run as a
    // statement. Creating, finding and stopping the task take this path through insert, lookup and
    // update.
    const std::string path = "/d/it's \"quoted\"'; drop table task_management; --.txt";
    ManagerSession manager(dbFile_);
    const auto task = manager->CreateNewDownloadTask("7", path, false, nullptr, nullptr, false);
    ASSERT_TRUE(task);
    // The file name is what follows the last slash, with quotes and semicolons untouched.
    EXPECT_EQ(task->GetFileName(), "it's \"quoted\"'; drop table task_management; --.txt");
    const auto again = manager->CreateNewDownloadTask("7", path, false, nullptr, nullptr, false);
    EXPECT_EQ(again.get(), task.get());
    manager->Stop(task->GetTaskId());
    Database db(dbFile_);
    // A count of 1 shows both that the table still exists and that the second request added no
    // row.
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.TextColumn(task->GetTaskId(), "task_local_path"), path);
    EXPECT_EQ(db.IntColumn(task->GetTaskId(), "task_priority"), CTask::kPriorityPaused);
}

TEST_F(TaskStoreTest, SaveWritesProgressButNeverAThumbnail) {
    ManagerSession manager(dbFile_);
    const auto file = manager->CreateNewDownloadTask("7", "/d/a", false, nullptr, nullptr, false);
    const auto thumb = manager->CreateImmediatelyDownloadTask("42", folder_.File("t.png"), nullptr, nullptr);
    ASSERT_TRUE(file && thumb);
    file->ChangePercentage(55);
    file->SetPreSName("s-1");
    manager->Save(file.get());
    thumb->ChangeState(CTask::kStateCompleted);
    // Saving a thumbnail must neither insert a row nor fail; the count of 1 below is the file's
    // row alone.
    manager->Save(thumb.get());
    Database db(dbFile_);
    EXPECT_EQ(db.Count(), 1);
    EXPECT_EQ(db.IntColumn(file->GetTaskId(), "task_percentage"), 55);
    EXPECT_EQ(db.TextColumn(file->GetTaskId(), "task_pre_sname"), "s-1");
}

TEST_F(TaskStoreTest, DeleteRemovesTheRowAndKeepsTheTaskAsDeleted) {
    ManagerSession manager(dbFile_);
    const auto task = manager->CreateNewDownloadTask("7", "/d/a", false, nullptr, nullptr, false);
    ASSERT_TRUE(task);
    manager->Delete(task->GetTaskId());
    EXPECT_EQ(Database(dbFile_).Count(), 0);
    // The manager keeps handing out the same object after the row is gone, so whoever still holds
    // the id can see the deleted state.
    EXPECT_EQ(manager->GetTask(task->GetTaskId()), task);
    EXPECT_EQ(task->GetTaskState(), CTask::kStateDeleted);
    EXPECT_TRUE(task->IsToBeDelete());
}

TEST_F(TaskStoreTest, CompletedRowsAreListedFromTheFile) {
    { ManagerSession manager(dbFile_); }
    Database db(dbFile_);
    for (const char* path : {"/d/1", "/d/2", "/d/3"}) db.AddRow(path, 3, 100, 0);
    // A stopped row, which must stay out of the list of completed ones.
    db.AddRow("/d/4", 0, 0, 0);
    ManagerSession manager(dbFile_);
    const auto completed = manager->GetCompletedTasks();
    ASSERT_EQ(completed.size(), 3u);
    for (const auto& task : completed) EXPECT_EQ(task->GetTaskState(), CTask::kStateCompleted);
}

TEST_F(TaskStoreTest, AnUnusableDatabaseFailsCreationWithoutCrashing) {
    // A folder under the database's name cannot be opened as a file, so each database operation of
    // this session has to fail.
    std::filesystem::create_directory(folder_.File("a-folder.db"));
    ManagerSession manager(folder_.File("a-folder.db"));
    // The manager still counts as initialised; the failure shows up later, in the calls that need
    // the table.
    EXPECT_TRUE(manager->IsInited());
    Reply download;
    EXPECT_FALSE(manager->CreateNewDownloadTask("7", "/d/a", false, &Reply::Remember, &download, false));
    // The callback runs once on failure too, so a caller waiting for its reply gets one along with
    // the empty task.
    EXPECT_EQ(download.calls, 1);
    EXPECT_EQ(download.result["code"].asInt(), 1);
    EXPECT_EQ(download.result["error"].asString(), "can't create new task for 7 download.");
    Json::Value upload;
    EXPECT_FALSE(manager->CreateNewUploadTask("3", "/d/u", "", upload));
    EXPECT_EQ(upload["code"].asInt(), 1);
    EXPECT_EQ(upload["error"].asString(), "task is existed!");
    EXPECT_TRUE(manager->GetCompletedTasks().empty());
    EXPECT_TRUE(manager->GetTaskIdList().empty());
}

TEST_F(TaskStoreTest, CreationReportsSuccessAndRemembersOpenAfterDownload) {
    ManagerSession manager(dbFile_);
    Reply reply;
    const auto task = manager->CreateNewDownloadTask("7", "/d/a", true, &Reply::Remember, &reply, false);
    ASSERT_TRUE(task);
    EXPECT_TRUE(task->OpenAfterDownloaded());
    EXPECT_EQ(reply.calls, 1);
    EXPECT_EQ(reply.result["code"].asInt(), 0);
    // The name is made from the remote id, and a download carries no folder id. Creation alone
    // starts nothing: the task waits in the stopped state with normal priority.
    EXPECT_EQ(task->GetTaskName(), "DownLoad for 7");
    EXPECT_EQ(task->GetFolderId(), "");
    EXPECT_EQ(task->GetTaskState(), CTask::kStateStopped);
    EXPECT_EQ(task->GetPriority(), CTask::kPriorityNormal);
}

}  // namespace
