#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "transfer/cli/progress_display.h"
#include "transfer/task.h"

// A task counts as failed once its runs have stopped moving bytes for this long in retry
// pauses (five fruitless runs in a row: 1 + 2 + 4 + 8 s waited, the next pause 16 s).
inline constexpr std::chrono::milliseconds kGiveUpPause{16000};

enum class TaskOutcome { Running, Completed, Failed };
TaskOutcome OutcomeOf(const CTask& task);

// How long an interrupted or ending program waits for transfers in flight to stop.
inline constexpr std::chrono::milliseconds kWorkerExitWait{10000};

enum class RunEnd { AllCompleted, SomeFailed, Interrupted };

// Runs the task monitor until every task has completed or failed; a failed task is paused so
// that "resume" can try it again. Interrupted (Ctrl-C, SIGTERM): every running task is paused
// and saved, and its worker awaited, before this returns.
RunEnd RunTasksToEnd(const std::vector<std::shared_ptr<CTask>>& tasks, ProgressDisplay& display);
