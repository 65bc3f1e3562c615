/*
 * Turns the state of tasks into text on standard error, either as bars drawn over the previous
 * ones or as lines for changed states. The choice is fixed when the display is built. What was
 * drawn or printed before is remembered between calls, so one display has to serve a whole run.
 * File names and paths pass through TerminalSafe before they are printed.
 */
#include "transfer/cli/progress_display.h"

#include <cstdio>

#include "transfer/cli/terminal_text.h"
#include "transfer/http_file_transfer.h"

namespace {

constexpr int kBarWidth = 30;

std::string TimeLeft(std::int64_t seconds) {
    // A negative value means no estimate. Minutes are not folded into hours: 125 gives "2:05",
    // 3725 gives "62:05".
    if (seconds < 0) return "--:--";
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                  static_cast<long long>(seconds % 60));
    return text;
}

std::int64_t TotalBytes(CTask& task) {
    // An upload's size is read from the disk at each redraw; a missing file counts as 0 bytes and
    // so shows no time left.
    return task.IsUpload() ? LocalFileSize(task.GetFileLocalPath()) : task.GetTaskFileSize();
}

std::string Bar(CTask& task) {
    const int percentage = task.GetTaskPercentage();
    // Rounds down, so the bar is full only at 100: 50 % fills 15 of 30 cells, 99 % fills 29.
    const int filled = percentage * kBarWidth / 100;
    const float speed = task.GetTrransfSpeed();  // KB/s
    const std::int64_t total = TotalBytes(task);
    // For 10485760 bytes at 60 %, 4194304 are left, which is 4096 KB; at 512 KB/s that shows as
    // "0:08".
    const std::int64_t left = total * (100 - percentage) / 100;
    const std::int64_t seconds =
        speed > 0 && total > 0 ? static_cast<std::int64_t>(static_cast<double>(left) / 1024 / speed) : -1;
    char text[512];
    std::snprintf(text, sizeof text, "[%s%s] %3d%% %8.0f KB/s ETA %s %s", std::string(filled, '#').c_str(),
                  std::string(kBarWidth - filled, '.').c_str(), percentage, speed, TimeLeft(seconds).c_str(),
                  TerminalSafe(task.GetFileName()).c_str());
    return text;
}

}  // namespace

std::string StateWord(int state) {
    // The deleted state reads "failed" because the transfer code sets it when a run cannot
    // succeed.
    switch (state) {
        case CTask::kStateDeleted:
            return "failed";
        case CTask::kStateCreated:
            return "created";
        case CTask::kStateStopped:
            return "waiting";
        case CTask::kStateRunning:
            return "running";
        case CTask::kStateCompleted:
            return "completed";
        default:
            return std::to_string(state);
    }
}

std::string TaskLine(const CTask& task) {
    return std::to_string(task.GetTaskId()) + "\t" + (task.IsUpload() ? "up" : "down") + "\t" +
           StateWord(task.GetTaskState()) + "\t" + std::to_string(task.GetTaskPercentage()) + "\t" +
           TerminalSafe(task.GetFileLocalPath());
}

ProgressDisplay::ProgressDisplay(bool terminal) : terminal_(terminal) {}

void ProgressDisplay::Show(const std::vector<std::shared_ptr<CTask>>& tasks) {
    if (terminal_) {
        DrawBars(tasks);
    } else {
        PrintChanges(tasks);
    }
}

void ProgressDisplay::DrawBars(const std::vector<std::shared_ptr<CTask>>& tasks) {
    // Moves the cursor up over the bars of the last call. The first call must skip this, as
    // terminals take a count of 0 as 1.
    if (drawnLines_ > 0) std::fprintf(stderr, "\x1b[%dA", drawnLines_);
    for (const std::shared_ptr<CTask>& task : tasks) {
        std::fprintf(stderr, "\x1b[2K%s\n", Bar(*task).c_str());
    }
    drawnLines_ = static_cast<int>(tasks.size());
    std::fflush(stderr);
}

void ProgressDisplay::PrintChanges(const std::vector<std::shared_ptr<CTask>>& tasks) {
    for (const std::shared_ptr<CTask>& task : tasks) {
        const int state = task->GetTaskState();
        const auto shown = shownStates_.find(task->GetTaskId());
        // A task not seen before is printed too; a new percentage alone prints nothing.
        if (shown != shownStates_.end() && shown->second == state) continue;
        shownStates_[task->GetTaskId()] = state;
        std::fprintf(stderr, "%s\n", TaskLine(*task).c_str());
    }
    std::fflush(stderr);
}
