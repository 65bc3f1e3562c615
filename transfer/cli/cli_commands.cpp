/*
 * Carries out the commands of marlet-cli once the options are parsed. RunSignedInCommand picks a
 * handler from a table; listing and folder creation are single service calls made through
 * CallService, while upload, download and resume collect tasks from the shared task manager and
 * hand them to RunTasksToEnd. The handlers return exit statuses, so a failure is told where it
 * occurs and passed up as a number. The table's commands rely on a session that is already signed
 * in with its task database open; registration stands outside the table.
 */
#include "transfer/cli/cli_commands.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "client/marlet_client.h"
#include "client/reply_fields.h"
#include "transfer/cli/cli_session.h"
#include "transfer/cli/task_runner.h"
#include "transfer/cli/terminal_text.h"
#include "transfer/http_file_transfer.h"
#include "transfer/local_files.h"
#include "transfer/task_manager.h"

namespace {

using TaskPtr = std::shared_ptr<CTask>;
constexpr int kPageSize = 50;

// A line on standard error; names and the service's texts in it are shown escaped.
void Tell(const std::string& text) { std::fprintf(stderr, "marlet-cli: %s\n", TerminalSafe(text).c_str()); }

// Returns the failed status so that a handler can report and leave in one statement. Upload
// ignores the result where it has to go on with other files.
int Fail(const std::string& text) {
    Tell(text);
    return kExitFailed;
}

// The path is normalised as text, without following links: in /home/u, "../a.txt" becomes
// /home/a.txt. Download compares the result with the paths of tasks, so equal targets need equal
// spelling. If no absolute path can be formed, the given one is used.
std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// SomeFailed, and any value not named here, ends in the failed status.
int ExitStatusOf(RunEnd end) {
    switch (end) {
        case RunEnd::AllCompleted:
            return kExitCompleted;
        case RunEnd::Interrupted:
            return kExitInterrupted;
        case RunEnd::SomeFailed:
            break;
    }
    return kExitFailed;
}

int List(const CliOptions& options, ProgressDisplay&) {
    const std::string folder = options.arguments.empty() ? "1" : options.arguments[0];
    // The count of rows received is also the offset of the next page. With 120 entries and full
    // pages, the requests start at 0, 50 and 100, and the loop ends when loaded reaches 120.
    for (int loaded = 0;;) {
        const Json::Value reply = CallService(
            [&](CallBackFunc done, void* into) { MarletClient::FMOpenFolder(folder, loaded, kPageSize, done, into); });
        // A failure on a later page still fails the command, though the rows of earlier pages are
        // already printed.
        if (ResultCode(reply) != 0) return Fail("listing failed (" + DescribeFailure(reply) + ")");
        const Json::Value& files = MemberOf(reply, "files");
        // Ends the loop when the service announces a larger total than it delivers; without this
        // the same offset would be asked for endlessly.
        if (!files.isArray() || files.empty()) break;
        for (const Json::Value& item : files) {
            const bool folderItem = TextOf(MemberOf(item, "f_mime")) == "directory";
            // Tabs separate the columns. A missing or negative size is printed as 0.
            std::printf("%s\t%s\t%lld\t%s\n", TerminalSafe(TextOf(MemberOf(item, "f_id"))).c_str(),
                        folderItem ? "d" : "f",
                        static_cast<long long>(NonNegativeInteger(MemberOf(item, "f_size")).value_or(0)),
                        TerminalSafe(TextOf(MemberOf(item, "f_name"))).c_str());
        }
        loaded += static_cast<int>(files.size());
        const std::optional<std::int64_t> total = NonNegativeInteger(MemberOf(reply, "total"));
        // Without a usable total there is no way to tell whether more follows, so listing stops
        // after this page.
        if (!total || loaded >= *total) break;
    }
    return kExitCompleted;
}

int MakeFolder(const CliOptions& options, ProgressDisplay&) {
    // Reading arguments[0] below needs no check, because the parser demands at least one argument
    // for mkdir.
    const std::string parent = options.arguments.size() > 1 ? options.arguments[1] : "1";
    const Json::Value reply = CallService(
        [&](CallBackFunc done, void* into) { MarletClient::FmMKdir(options.arguments[0], parent, done, into); });
    if (ResultCode(reply) != 0) return Fail("mkdir failed (" + DescribeFailure(reply) + ")");
    std::printf("%s\n", TerminalSafe(TextOf(MemberOf(reply, "f_id"))).c_str());
    return kExitCompleted;
}

// Works in two passes: first a task is created for every usable file, then all of them run
// together. One bad file therefore does not keep the others from being sent.
int Upload(const CliOptions& options, ProgressDisplay& display) {
    std::vector<TaskPtr> tasks;
    bool creationFailed = false;
    for (const std::string& file : options.arguments) {
        const std::string path = Absolute(file);
        // A size of 0 covers both empty and unreadable files. Skipping one is only reported and
        // does not by itself change the exit status.
        if (LocalFileSize(path) == 0) {
            Tell(file + " is empty or unreadable; not uploaded");
            continue;
        }
        Json::Value result;
        TaskPtr task = CTaskManager::GetInstance()->CreateNewUploadTask(options.targetFolder, path, "", result);
        if (!task) {
            Fail("cannot upload " + file + " (" + DescribeFailure(result) + ")");
            creationFailed = true;
            continue;
        }
        tasks.push_back(std::move(task));
    }
    const RunEnd end = RunTasksToEnd(tasks, display);
    // Leaves before any file id is printed, even if some of the tasks had completed.
    if (end == RunEnd::Interrupted) return kExitInterrupted;
    for (const TaskPtr& task : tasks) {
        if (task->GetTaskState() == CTask::kStateCompleted) {
            std::printf("%s\n", TerminalSafe(task->GetFileId()).c_str());
        } else {
            Fail("upload of " + task->GetFileLocalPath() + " failed; \"resume\" tries again");
        }
    }
    // Files that never became tasks are unknown to RunTasksToEnd, so they are counted separately:
    // two completed uploads and one that could not be created still give status 1.
    return end == RunEnd::AllCompleted && !creationFailed ? kExitCompleted : kExitFailed;
}

// The remote file's name, for a download into a folder; empty when the service does not say.
std::string RemoteName(const std::string& fileId) {
    Json::Value reply;
    MarletClient::FmGetFileInfo(fileId, reply);
    if (ResultCode(reply) != 0) return "";
    return TextOf(MemberOf(FirstOf(MemberOf(reply, "files")), "f_name"));
}

int Download(const CliOptions& options, ProgressDisplay& display) {
    const std::string& fileId = options.arguments[0];
    std::string path = Absolute(options.arguments[1]);
    if (std::filesystem::is_directory(path)) {
        const std::string name = RemoteName(fileId);
        if (name.empty()) return Fail("no file " + fileId + " on the service");
        // The name comes from the service, so it goes through SafeFileName before being joined; a
        // raw name with ".." or a leading slash could lead out of the chosen folder.
        path = (std::filesystem::path(path) / SafeFileName(name)).string();
    }
    if (PathIsTaken(path)) {
        Tell(path + " exists; left untouched");
    } else if (!DownloadPathIsFree(path) && !CTaskManager::GetInstance()->HasUnfinishedDownloadTo(path)) {
        // Only a download of this account may continue in the partial file's place.
        return Fail(path + kPartialFileSuffix + " exists and is no download of this account; nothing written");
    }
    const Json::Value created = CallService(
        [&](CallBackFunc done, void* into) { MarletClient::FmDownloadFile(fileId, path, false, done, into, false); });
    if (ResultCode(created) != 0) return Fail("download failed (" + DescribeFailure(created) + ")");
    TaskPtr task;
    // The call above yields a result code but no task, so the task is looked up by local path and
    // file id. Both are needed: the same file may be downloading to another place.
    for (const TaskPtr& listed : CTaskManager::GetInstance()->GetDownloadingTasks()) {
        if (listed->GetFileLocalPath() == path && listed->GetFileId() == fileId) task = listed;
    }
    if (!task) return Fail("download task of " + fileId + " not found");
    const RunEnd end = RunTasksToEnd({task}, display);
    if (end == RunEnd::SomeFailed) {
        return Fail("download of " + fileId + " to " + path + " failed; \"resume\" tries again");
    }
    return ExitStatusOf(end);
}

// The ids are a snapshot; one whose task can no longer be fetched is left out, so callers get no
// null pointers.
std::vector<TaskPtr> ListedTasks() {
    std::vector<TaskPtr> tasks;
    CTaskManager& manager = *CTaskManager::GetInstance();
    for (int id : manager.GetTaskIdList()) {
        if (TaskPtr task = manager.GetTask(id)) tasks.push_back(std::move(task));
    }
    return tasks;
}

int Resume(const CliOptions&, ProgressDisplay& display) {
    std::vector<TaskPtr> tasks;
    for (TaskPtr& task : ListedTasks()) {
        const int state = task->GetTaskState();
        if (state == CTask::kStateCompleted || state == CTask::kStateDeleted) continue;
        // Only tasks with a negative priority are started here; the others are handed to the
        // runner as they are.
        if (task->GetPriority() < 0) CTaskManager::GetInstance()->Start(task->GetTaskId());
        // The move comes last because the pointer is empty afterwards.
        tasks.push_back(std::move(task));
    }
    return ExitStatusOf(RunTasksToEnd(tasks, display));
}

int Tasks(const CliOptions&, ProgressDisplay&) {
    std::vector<TaskPtr> tasks = CTaskManager::GetInstance()->GetCompletedTasks();
    for (TaskPtr& task : ListedTasks()) tasks.push_back(std::move(task));
    // The two lists are joined one after the other, so sorting by id is what gives a single order
    // regardless of state.
    std::sort(tasks.begin(), tasks.end(),
              [](const TaskPtr& a, const TaskPtr& b) { return a->GetTaskId() < b->GetTaskId(); });
    for (const TaskPtr& task : tasks) std::printf("%s\n", TaskLine(*task).c_str());
    return kExitCompleted;
}

}  // namespace

int RunSignedInCommand(const CliOptions& options, ProgressDisplay& display) {
    // The names must match those the parser accepts, except "register", which has to be sent to
    // RunRegister: at() throws for a name that is not in this table.
    static const std::map<std::string, std::function<int(const CliOptions&, ProgressDisplay&)>> commands = {
        {"ls", List},           {"mkdir", MakeFolder}, {"upload", Upload},
        {"download", Download}, {"resume", Resume},    {"tasks", Tasks}};
    return commands.at(options.command)(options, display);
}

int RunRegister(const CliOptions& options) {
    const Json::Value reply = CallService([&](CallBackFunc done, void* into) {
        MarletClient::UserRegister(options.user, options.password, "", done, into);
    });
    if (ResultCode(reply) != 0) return Fail("registration failed (" + DescribeFailure(reply) + ")");
    return kExitCompleted;
}
