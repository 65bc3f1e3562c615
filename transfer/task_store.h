#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "transfer/partial_file.h"
#include "transfer/sqlite_db.h"

class CTask;

// One row of the task_management table.
struct TaskRow {
    int taskId = -1;
    std::string taskName;
    std::string fileId;
    std::string fileName;
    std::string folderId;
    int percentage = 0;
    bool upload = false;
    std::string localPath;
    int priority = 0;
    int state = 0;
    std::string preSName;
    int background = 0;
    PartialFileIdentity partialFile;
};

// What a new row is made of.
struct NewTaskRow {
    std::string taskName;
    std::string fileId;
    std::string fileName;
    std::string folderId;
    std::string localPath;
    bool upload = false;
    bool background = false;
};

// The per-user task database: one SQLite file, one connection shared by every thread (the
// statements are serialised here). The file is opened on first use; when that fails, every
// statement fails. Failures are swallowed as each operation states.
class CTaskStore {
public:
    static constexpr int kBusyTimeoutMs = 60000;

    explicit CTaskStore(std::string filePath);

    // Creates the task table when the file has none, and adds the columns an older program's table
    // lacks (older programs ignore them). False when the database is unusable.
    bool CheckTables();
    // The row with the same local path and folder id, else a newly inserted one; none on error.
    std::optional<TaskRow> CreateTaskRow(const NewTaskRow& row);
    // Writes the task's file id, percentage, priority, state, pre-sname and partial file; errors
    // are ignored.
    void UpdateTask(const CTask& task);
    // True when a row was deleted; false when none matched or on error.
    bool DeleteTask(int taskId);
    // Rows in states 0, 1 and -1; the rows read before an error.
    std::vector<TaskRow> LoadUnfinished();
    // Rows in state 3; the rows read before an error.
    std::vector<TaskRow> LoadCompleted();
    void Close();

private:
    SqliteConnection& Connection();  // caller holds mutex_
    std::vector<TaskRow> LoadRows(const std::string& sql);
    std::optional<TaskRow> FirstRow(SqliteStatement& statement);

    const std::string filePath_;
    std::mutex mutex_;
    SqliteConnection connection_;
    bool openTried_ = false;
};
