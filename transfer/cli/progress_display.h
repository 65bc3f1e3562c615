#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "transfer/task.h"

// Shows how the tasks of one call go: on a terminal a live bar per task (percentage, speed,
// time left), redrawn in place; elsewhere one line per change of a task's state.
class ProgressDisplay {
public:
    explicit ProgressDisplay(bool terminal);
    void Show(const std::vector<std::shared_ptr<CTask>>& tasks);

private:
    void DrawBars(const std::vector<std::shared_ptr<CTask>>& tasks);
    void PrintChanges(const std::vector<std::shared_ptr<CTask>>& tasks);

    bool terminal_;
    int drawnLines_ = 0;
    std::map<int, int> shownStates_;
};

// "waiting", "running", "completed", "failed", …
std::string StateWord(int state);
// One tab-separated line: id, "up"/"down", state word, percentage, local path.
std::string TaskLine(const CTask& task);
