#pragma once
// The rows of the transfer lists: the full row of the page's four lists and the compact row of
// the floating window's list. A row's tag is its task's id.

#include "duilib/UIlib.h"

class CTask;

namespace transfer_ui {

inline constexpr wchar_t kTransferItemName[] = L"TransStatusTreeItem";

// A full row for the task: state icon over the type icon, name (also the tool tip), progress
// bar, speed and size.
DuiLib::CListContainerElementUI* MakeFullItem(const CTask& task);
// A compact row: state icon, name over a thin progress bar.
DuiLib::CListContainerElementUI* MakeCompactItem(const CTask& task);

// Shows the task's progress, speed, type icon, size and, by state, the state icon.
void FillFullItem(DuiLib::CControlUI* item, CTask& task);
// Shows the progress and state icon; the row is visible exactly while the task runs.
void RefreshCompactItem(DuiLib::CControlUI* item, const CTask& task);

// The row of a list whose tag is the task id, or null.
DuiLib::CControlUI* FindItem(DuiLib::CListUI* list, int taskId);
int ItemTaskId(DuiLib::CControlUI* item);

}  // namespace transfer_ui
