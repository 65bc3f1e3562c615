/*
 * Keeps transfer tasks as rows of one SQLite table and reads them back as TaskRow values. The
 * operations share a single connection, opened on first use, and hold mutex_ for as long as they
 * work with it. A SqliteError never leaves them: it becomes false, an empty optional or a shorter
 * list, or is dropped. CheckTables has to succeed before the rest can be relied on, because
 * UpdateTask names the partial-file columns and fails on a table that lacks them.
 */
#include "transfer/task_store.h"

#include <set>

#include "transfer/task.h"

namespace {

// Only task_id is unique here. The table itself accepts two rows with the same local path and
// folder, so CreateTaskRow has to look for an existing one. AUTOINCREMENT keeps the id of a
// deleted row from being handed out again.
constexpr const char* kCreateTaskTable =
    "CREATE TABLE \"task_management\" (  [task_id] INTEGER NOT NULL ON CONFLICT ROLLBACK "
    "PRIMARY KEY ON CONFLICT ROLLBACK AUTOINCREMENT, [task_name] CHAR, [task_file_id] CHAR NOT "
    "NULL ON CONFLICT ROLLBACK, [task_file_name] CHAR, [task_file_pid] CHAR NOT NULL ON CONFLICT "
    "ROLLBACK, [task_percentage] INT DEFAULT 0, [task_trans_dir] BOOL NOT NULL ON CONFLICT "
    "ROLLBACK, [task_local_path] CHAR NOT NULL ON CONFLICT ROLLBACK,[task_priority] INT DEFAULT "
    "0,[task_state] INT DEFAULT 0,[task_pre_sname] CHAR DEFAULT '',[IS_BACKGROUND] INT DEFAULT "
    "0);";

// Columns added since the table was first defined, with their types; a row written by an older
// program reads as their defaults (no partial file recorded).
constexpr const char* kAddedColumns[][2] = {
    {"task_partial_device", "INTEGER DEFAULT 0"},
    {"task_partial_inode", "INTEGER DEFAULT 0"},
};

// SQLite rejects adding a column that already exists, so the present names are read first and a
// repeated call changes nothing. A table just made from kCreateTaskTable lacks these columns as
// well and gets them here.
void AddMissingColumns(SqliteConnection& db) {
    std::set<std::string> present;
    SqliteStatement columns = db.Prepare("PRAGMA table_info(task_management)");
    while (columns.Step()) present.insert(columns.ColumnText("name"));
    for (const auto& [name, type] : kAddedColumns) {
        if (present.contains(name)) continue;
        SqliteStatement add = db.Prepare(std::string("ALTER TABLE task_management ADD COLUMN [") + name + "] " + type);
        db.Execute(add);
    }
}

TaskRow ReadRow(const SqliteStatement& statement) {
    TaskRow row;
    row.taskId = static_cast<int>(statement.ColumnInt("task_id", -1));
    row.taskName = statement.ColumnText("task_name");
    row.percentage = static_cast<int>(statement.ColumnInt("task_percentage"));
    row.fileId = statement.ColumnText("task_file_id");
    row.fileName = statement.ColumnText("task_file_name");
    row.folderId = statement.ColumnText("task_file_pid");
    row.localPath = statement.ColumnText("task_local_path");
    row.upload = statement.ColumnInt("task_trans_dir") != 0;
    row.state = static_cast<int>(statement.ColumnInt("task_state"));
    row.priority = static_cast<int>(statement.ColumnInt("task_priority"));
    row.preSName = statement.ColumnText("task_pre_sname");
    row.background = static_cast<int>(statement.ColumnInt("IS_BACKGROUND"));
    // SQLite integers are signed 64-bit, so UpdateTask stores the unsigned identity through a cast
    // and this one reverses it: 2^64-1 is kept as -1 and reads back as 2^64-1.
    row.partialFile.device = static_cast<std::uint64_t>(statement.ColumnInt("task_partial_device"));
    row.partialFile.inode = static_cast<std::uint64_t>(statement.ColumnInt("task_partial_inode"));
    return row;
}

}  // namespace

CTaskStore::CTaskStore(std::string filePath) : filePath_(std::move(filePath)) {}

SqliteConnection& CTaskStore::Connection() {
    // The flag is set before the attempt and never reset, so a failed open is not tried again, and
    // nothing reopens the connection after Close.
    if (!openTried_) {
        openTried_ = true;
        try {
            connection_.Open(filePath_, kBusyTimeoutMs);
        } catch (const SqliteError&) {
            // Stays unopened: every statement now fails with "Database not open".
        }
    }
    return connection_;
}

bool CTaskStore::CheckTables() {
    std::lock_guard lock(mutex_);
    try {
        SqliteConnection& db = Connection();
        if (!db.TableExists("task_management")) {
            SqliteStatement create = db.Prepare(kCreateTaskTable);
            db.Execute(create);
        }
        AddMissingColumns(db);
        return true;
    } catch (const SqliteError&) {
        return false;
    }
}

std::optional<TaskRow> CTaskStore::FirstRow(SqliteStatement& statement) {
    if (!statement.Step()) return std::nullopt;
    return ReadRow(statement);
}

std::optional<TaskRow> CTaskStore::CreateTaskRow(const NewTaskRow& row) {
    std::lock_guard lock(mutex_);
    try {
        SqliteConnection& db = Connection();
        // Local path and folder id together identify a task. When such a row exists it is returned
        // as stored, with its progress and state, and the other values in the argument are not
        // used.
        SqliteStatement count =
            db.Prepare("select count(*) from task_management where task_local_path=? and task_file_pid=?");
        count.Bind(1, row.localPath).Bind(2, row.folderId);
        if (db.Scalar(count) != 0) {
            SqliteStatement existing =
                db.Prepare("select * from task_management where task_local_path=? and task_file_pid=?");
            existing.Bind(1, row.localPath).Bind(2, row.folderId);
            return FirstRow(existing);
        }
        SqliteStatement insert = db.Prepare(
            "insert into task_management (task_name, task_state, task_percentage, task_file_id, "
            "task_file_name, task_file_pid, task_local_path, task_trans_dir, IS_BACKGROUND) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // An upload's row starts with file id "-1", whatever row.fileId holds, as the column
        // refuses null; UpdateTask later writes the id the task then has. Priority and pre-sname
        // are left to the column defaults.
        insert.Bind(1, row.taskName)
            .Bind(2, CTask::kStateStopped)
            .Bind(3, 0)
            .Bind(4, row.upload ? std::string("-1") : row.fileId)
            .Bind(5, row.fileName)
            .Bind(6, row.folderId)
            .Bind(7, row.localPath)
            .Bind(8, row.upload ? 1 : 0)
            .Bind(9, row.background ? 1 : 0);
        db.Execute(insert);
        // task_id is an INTEGER PRIMARY KEY and therefore the rowid itself. last_insert_rowid()
        // belongs to the connection, so mutex_ must stay held from the insert to this query, or
        // another thread's insert could change the answer. Reading the row back also picks up the
        // defaults.
        SqliteStatement inserted = db.Prepare("select * from task_management where rowid=last_insert_rowid()");
        return FirstRow(inserted);
    } catch (const SqliteError&) {
        return std::nullopt;
    }
}

// Name, local path, folder and direction are fixed at insertion and not written here. If the row
// has been deleted in the meantime, the update matches nothing and does not bring it back.
void CTaskStore::UpdateTask(const CTask& task) {
    std::lock_guard lock(mutex_);
    try {
        SqliteConnection& db = Connection();
        SqliteStatement update = db.Prepare(
            "update task_management set task_file_id=?, task_percentage=?, task_priority=?, "
            "task_state=?, task_pre_sname=?, task_partial_device=?, task_partial_inode=? where task_id=?");
        const PartialFileIdentity partial = task.GetPartialFile();
        update.Bind(1, task.GetFileId())
            .Bind(2, task.GetTaskPercentage())
            .Bind(3, task.GetPriority())
            .Bind(4, task.GetTaskState())
            .Bind(5, task.GetPreSName())
            .Bind(6, static_cast<std::int64_t>(partial.device))
            .Bind(7, static_cast<std::int64_t>(partial.inode))
            .Bind(8, task.GetTaskId());
        db.Execute(update);
    } catch (const SqliteError&) {
        // The row keeps its old values; the task in memory keeps its new ones.
    }
}

bool CTaskStore::DeleteTask(int taskId) {
    std::lock_guard lock(mutex_);
    try {
        SqliteConnection& db = Connection();
        SqliteStatement erase = db.Prepare("delete from task_management where task_id=?");
        erase.Bind(1, taskId);
        return db.Execute(erase) > 0;
    } catch (const SqliteError&) {
        return false;
    }
}

// The query must select every column ReadRow looks up by name. Neither caller's query has an ORDER
// BY, so the order of the rows is not guaranteed.
std::vector<TaskRow> CTaskStore::LoadRows(const std::string& sql) {
    std::lock_guard lock(mutex_);
    std::vector<TaskRow> rows;
    try {
        SqliteStatement query = Connection().Prepare(sql);
        while (query.Step()) rows.push_back(ReadRow(query));
    } catch (const SqliteError&) {
        // Keep what was read before the error.
    }
    return rows;
}

// State 1 is included because a row saved while its task was running still says so after the
// process ends. A state outside 0, 1, -1 and 3 is returned by neither loader.
std::vector<TaskRow> CTaskStore::LoadUnfinished() {
    return LoadRows("select * from task_management  where (task_state=0 OR task_state=1 OR task_state=-1)");
}

std::vector<TaskRow> CTaskStore::LoadCompleted() {
    return LoadRows("select * from task_management where task_state=3");
}

void CTaskStore::Close() {
    std::lock_guard lock(mutex_);
    connection_.Close();
}
