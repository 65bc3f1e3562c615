/*
 * Runs the transfer page: a tree that switches between four lists, buttons for the selected task
 * and a status line. Task messages bring an id; LookUp finds the task, NoteState records its
 * state, and the rows here and in the floating window are then added, refreshed, hidden or
 * removed. User commands go the other way, from the selected row's tag through m_tasks to the task
 * manager. FindControls has to come before Init, which already fills a list through the controls
 * found; Teardown empties everything again.
 */
#include "transfer/ui/TransStatusWnd.h"

#include "client/display_name.h"
#include "client/marlet_client.h"
#include "client/text_encoding.h"
#include "client/ui_delivery.h"
#include "controls/MainBuilderCallback.h"
#include "platform/desktop/shell_open.h"
#include "transfer/task.h"
#include "transfer/task_manager.h"
#include "transfer/ui/FloatWnd.h"
#include "transfer/ui/TaskViewBridge.h"
#include "transfer/ui/TransStatusItems.h"

using namespace DuiLib;
using transfer_ui::FindItem;

namespace {

// Parallel to kListNames and to the tabs of the switch: one index stands for the same list in all
// three, so the orders must match.
constexpr const wchar_t* kNodeNames[CTransStatusWnd::kListCount] = {L"TRANSTreeItem_whole", L"TRANSTreeItem_download",
                                                                    L"TRANSTreeItem_upload", L"TRANSTreeItem_finished"};
constexpr const wchar_t* kListNames[CTransStatusWnd::kListCount] = {
    L"TRANS_TreeFileList_whole", L"TRANS_TreeFileList_download", L"TRANS_TreeFileList_upload",
    L"TRANS_TreeFileList_finished"};
constexpr wchar_t kExpanderImages[] =
    L"selectedimage=\"file='tree_expand.png' source='0,0,9,9' dest='4,4,13,13'\" normalimage=\"file='tree_expand.png' "
    L"source='18,0,27,9' dest='4,4,13,13'\"";
// Equals the fixed width MakeFullItem gives the icon container; RealignColumns subtracts it.
constexpr int kIconColumnWidth = 50;

// fromStdString reads the path as UTF-8, unlike the file name, which goes through AnsiToWide.
QString LocalPath(const CTask& task) { return QString::fromStdString(task.GetFileLocalPath()); }

}  // namespace

CTransStatusWnd::CTransStatusWnd() {
    CMainBuilderCallback callback;
    CDialogBuilder builder;
    if (CControlUI* root = builder.Create(L"myTransStatus.xml", L"", &callback)) Add(root);
}

CTransStatusWnd::~CTransStatusWnd() { Teardown(); }

LPVOID CTransStatusWnd::GetInterface(std::wstring_view name) {
    // The void pointer holds a CTransStatusWnd, so callers must cast it back to exactly that type.
    return name == L"TransStatusWnd" ? this : CVerticalLayoutUI::GetInterface(name);
}

void CTransStatusWnd::FindControls() {
    CPaintManagerUI* manager = GetManager();
    // Without a manager the page is not in a window yet, and the control pointers stay as they
    // were.
    if (!manager) return;
    // Searching below this page keeps an equal name elsewhere in the window from being picked up.
    auto find = [&](const wchar_t* name) { return manager->FindSubControlByName(this, name); };
    m_spaceBar = static_cast<CProgressUI*>(find(L"TRANS_HPprogdiskspace"));
    m_tree = static_cast<CTreeViewUI*>(find(L"TRANS_dirtree"));
    m_switch = static_cast<CTabLayoutUI*>(find(L"trans_switch"));
    for (int i = 0; i < kListCount; ++i) {
        m_nodes[i] = static_cast<CTreeNodeUI*>(find(kNodeNames[i]));
        m_lists[i] = static_cast<CListUI*>(find(kListNames[i]));
    }
    m_taskButtons = find(L"TRANS_PublicDiskButtonGroup");
    m_openButtons = find(L"TRANS_PrivateDiskButtonGroup");
    m_start = find(L"TRANS_ButtonStart");
    m_pause = find(L"TRANS_ButtonPause");
    m_delete = find(L"TRANS_ButtonDelete");
    m_statusText = find(L"TRANS_statusbar_text");
    if (CControlUI* parent = find(L"TRANSTreeItem")) parent->SetAttribute(L"folderattr", kExpanderImages);
}

void CTransStatusWnd::Init(ITransStatusHost* host) {
    // A repeated call changes nothing: a second pass would add the finished rows twice.
    if (IsInited() || host == nullptr) return;
    if (m_spaceBar) host->RequestSpace(m_spaceBar);
    ShowList(kWholeList, m_nodes[kWholeList]);
    m_host = host;
    // The callback captures `this`; Teardown, which the destructor also calls, destroys the notice
    // before the page goes away. Completed uses the host and the notice untested, so both are set
    // before messages begin to be posted.
    m_finishedNotice = std::make_unique<transfer_ui::FinishedTransfersNotice>(
        [this] { return m_host && m_host->IsMainWindowHidden(); });
    transfer_ui::ConnectTaskView(host);
    // Read after the callbacks are connected, so a task finishing in between is not missed. If it
    // arrives both ways, Completed finds its row and adds no second one.
    const CTaskManager::TaskList completed = CTaskManager::GetInstance()->GetCompletedTasks();
    // Walking backwards while appending puts the last task of the list on top, in line with
    // Completed, which inserts at the top.
    for (auto it = completed.rbegin(); it != completed.rend(); ++it) {
        m_tasks[(*it)->GetTaskId()] = *it;
        // Recorded as already completed, so a later update does not announce the task or open its
        // file as if it had just finished.
        m_seenState[(*it)->GetTaskId()] = CTask::kStateCompleted;
        AddFullItem(kFinishedList, **it, false);
    }
    UpdateStatusText();
    MarletClient::StartTaskMonitor();
}

void CTransStatusWnd::Teardown() {
    if (!IsInited()) return;
    // Posting stops before the lists and the task map are emptied.
    transfer_ui::DisconnectTaskView();
    // The floating window's rows are made by this page, so they are cleared along with its own.
    if (FloatWnd* floating = FloatWnd::Current()) floating->Clear();
    for (CListUI* list : m_lists)
        if (list) list->RemoveAll();
    if (m_taskButtons) m_taskButtons->SetVisible(false);
    if (m_openButtons) m_openButtons->SetVisible(false);
    if (m_statusText) m_statusText->SetText(L"");
    m_tasks.clear();
    m_seenState.clear();
    m_finishedNotice.reset();
    m_host = nullptr;
}

bool CTransStatusWnd::HandleTaskMessage(UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_TRANSFER_NEW_TASK)
        OnNewTask(static_cast<int>(lParam));
    else if (msg == WM_TRANSFER_UPDATE_TASK)
        OnTaskUpdate(static_cast<int>(lParam));
    else
        return false;
    return true;
}

std::shared_ptr<CTask> CTransStatusWnd::LookUp(int taskId) {
    // The manager is asked first. The page's own shared pointer is the fallback that keeps a task
    // usable after the manager has dropped it.
    if (std::shared_ptr<CTask> listed = CTaskManager::GetInstance()->GetTask(taskId)) return listed;
    const auto known = m_tasks.find(taskId);
    return known == m_tasks.end() ? nullptr : known->second;
}

void CTransStatusWnd::AddFullItem(int list, CTask& task, bool atTop) {
    if (!m_lists[list]) return;
    CListContainerElementUI* item = transfer_ui::MakeFullItem(task);
    if (atTop)
        m_lists[list]->AddAt(item, 0);
    else
        m_lists[list]->Add(item);
    transfer_ui::FillFullItem(item, task);
}

void CTransStatusWnd::OnNewTask(int taskId) {
    if (!IsInited()) return;
    const std::shared_ptr<CTask> task = LookUp(taskId);
    // A task deleted before its first message is handled gets no row at all.
    if (!task || task->IsBackGround() || task->GetTaskState() == CTask::kStateDeleted) return;
    m_tasks[taskId] = task;
    const int state = task->GetTaskState();
    const int previous = NoteState(taskId, state);
    if (state == CTask::kStateCompleted) {
        // It finished before this message was handled.
        Completed(*task, previous);
    } else {
        // An update handled earlier may already have added the rows, hence the search before each
        // insertion.
        for (int list : {kWholeList, task->IsUpload() ? kUploadList : kDownloadList})
            if (!FindItem(m_lists[list], taskId)) AddFullItem(list, *task, false);
        UpdateCompactItem(*task);
    }
    RealignColumns();
    UpdateStatusText();
}

void CTransStatusWnd::OnTaskUpdate(int taskId) {
    if (!IsInited()) return;
    const std::shared_ptr<CTask> task = LookUp(taskId);
    if (!task || task->IsBackGround()) return;
    m_tasks[taskId] = task;
    const int state = task->GetTaskState();
    const int previous = NoteState(taskId, state);
    if (state == CTask::kStateCompleted) {
        Completed(*task, previous);
    } else if (state == CTask::kStateDeleted) {
        Dropped(*task);
    } else if (state >= 0) {
        // A task restarted after it finished has no visible row in these lists any more.
        for (int list : {kWholeList, task->IsUpload() ? kUploadList : kDownloadList}) {
            CControlUI* item = FindItem(m_lists[list], taskId);
            if (!item) {
                AddFullItem(list, *task, false);
                continue;
            }
            item->SetVisible(true);
            transfer_ui::FillFullItem(item, *task);
        }
        FloatWnd* floating = FloatWnd::Current();
        // Only a row that exists is refreshed; new ones come from OnNewTask. The row of a
        // restarted task was merely hidden, so it is found and shown again.
        if (floating && FindItem(floating->GetList(), taskId)) UpdateCompactItem(*task);
    }
    // An update that only moves the progress does not recount the rows.
    if (state != previous) UpdateStatusText();
}

int CTransStatusWnd::NoteState(int taskId, int state) {
    // For a task first seen running, this returns kStateCreated and stores running; when it
    // completes, the next call returns running. Callers can thus tell a change from a repeat.
    const auto [seen, added] = m_seenState.try_emplace(taskId, state);
    const int previous = added ? CTask::kStateCreated : seen->second;
    seen->second = state;
    return previous;
}

void CTransStatusWnd::Completed(CTask& task, int previousState) {
    // Hidden rather than removed, so that OnTaskUpdate can show the rows again if the task is
    // restarted.
    LeaveUnfinishedLists(task.GetTaskId(), false);
    if (!FindItem(m_lists[kFinishedList], task.GetTaskId())) AddFullItem(kFinishedList, task, true);
    // The steps below belong to the moment of finishing. A repeated update of a completed task
    // stops here, while a restarted task passes again because another state was recorded in
    // between.
    if (previousState == CTask::kStateCompleted) return;
    if (task.IsUpload()) m_host->UploadFinished();
    if (task.OpenAfterDownloaded()) OpenDownloaded(task);
    m_finishedNotice->TransferFinished(AnsiToWide(task.GetFileName()));
}

void CTransStatusWnd::OpenDownloaded(CTask& task) {
    if (platform::OpenDownloadedFile(LocalPath(task)) == platform::DownloadedFileOpening::kShownInFolder)
        m_host->ShowNotice(kUiNoticeFailure, platform::RunnableFileNotice(
                                                 QString::fromStdWString(DisplayName(AnsiToWide(task.GetFileName()))))
                                                 .toStdWString());
}

void CTransStatusWnd::Dropped(CTask& task) { LeaveUnfinishedLists(task.GetTaskId(), true); }

void CTransStatusWnd::LeaveUnfinishedLists(int taskId, bool remove) {
    // All three lists are tried, so the caller need not know the direction; a list without the row
    // is skipped.
    for (int list : {kWholeList, kDownloadList, kUploadList}) {
        CControlUI* item = FindItem(m_lists[list], taskId);
        if (!item) continue;
        if (remove)
            m_lists[list]->Remove(item);
        else
            item->SetVisible(false);
    }
    FloatWnd* floating = FloatWnd::Current();
    if (!floating || !floating->GetList()) return;
    // The compact row is only hidden, even when the page's rows are removed.
    if (CControlUI* compact = FindItem(floating->GetList(), taskId)) compact->SetVisible(false);
    floating->Recount();
    if (floating->GetList()->GetCount() == 0) floating->SetUnfolded(false);
}

void CTransStatusWnd::UpdateCompactItem(CTask& task) {
    FloatWnd* floating = FloatWnd::Current();
    if (!floating || !floating->GetList()) return;
    CControlUI* compact = FindItem(floating->GetList(), task.GetTaskId());
    if (!compact) {
        compact = transfer_ui::MakeCompactItem(task);
        floating->GetList()->AddAt(compact, 0);
    }
    transfer_ui::RefreshCompactItem(compact, task);
    if (task.GetTaskState() == CTask::kStateRunning) floating->SetUnfolded(true);
    // Comes after unfolding, so the window folds again if the manager has no uploading or
    // downloading task.
    floating->Recount();
}

int CTransStatusWnd::GetShownList() const {
    const int shown = m_switch ? m_switch->GetCurSel() : kWholeList;
    // The tab index doubles as the list index; an index out of range, such as -1, falls back to
    // the whole list.
    return shown >= 0 && shown < kListCount ? shown : kWholeList;
}

bool CTransStatusWnd::HandleNotify(TNotifyUI& msg) {
    CControlUI* sender = msg.pSender;
    if (!sender) return false;
    if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
        for (int i = 0; i < kListCount; ++i)
            if (sender == m_nodes[i]) {
                ShowList(i, sender);
                return true;
            }
        if (sender->GetName() == transfer_ui::kTransferItemName &&
            std::wstring(sender->GetClass()) == L"ListContainerElementUI") {
            ItemClicked(sender);
            return true;
        }
        return false;
    }
    // Any notification from a header item may mean a new column width. Returning false leaves it
    // open to other handlers.
    if (std::wstring(sender->GetClass()) == L"ListHeaderItemUI") {
        RealignColumns();
        return false;
    }
    if (msg.sType == DUI_MSGTYPE_CLICK) {
        const std::wstring name = sender->GetName();
        // A search that may match only at position 0 is a prefix test. A button with this prefix
        // counts as handled even if no task is selected.
        if (name.rfind(L"TRANS_Button", 0) != 0) return false;
        RunCommand(name);
        return true;
    }
    return false;
}

void CTransStatusWnd::ShowList(int index, CControlUI* node) {
    // Hidden before the selection is looked at, because ItemClicked below shows the groups again
    // if the new list has a selected row.
    if (m_taskButtons) m_taskButtons->SetVisible(false);
    if (m_openButtons) m_openButtons->SetVisible(false);
    if (m_switch) m_switch->SelectItem(index);
    if (auto* selected = static_cast<CTreeNodeUI*>(node)) selected->Select(true);
    if (index != kWholeList && m_nodes[kWholeList]) m_nodes[kWholeList]->Select(false);
    CListUI* list = m_lists[index];
    if (list && list->GetCurSel() >= 0) ItemClicked(list->GetItemAt(list->GetCurSel()));
    UpdateStatusText();
}

void CTransStatusWnd::UpdateStatusText() {
    CListUI* list = m_lists[GetShownList()];
    if (!m_statusText || !list) return;
    int shown = 0;
    // Hidden rows stay in the lists after a task finishes, so GetCount would be too high: 5 rows
    // with 2 hidden give "共3个任务".
    for (int i = 0; i < list->GetCount(); ++i) shown += list->GetItemAt(i)->IsVisible() ? 1 : 0;
    m_statusText->SetText(shown > 0 ? L"共" + std::to_wstring(shown) + L"个任务" : std::wstring(L"列表为空"));
}

void CTransStatusWnd::ItemClicked(CControlUI* item) {
    const auto known = m_tasks.find(transfer_ui::ItemTaskId(item));
    if (known == m_tasks.end()) return;
    const bool completed = known->second->GetTaskState() == CTask::kStateCompleted;
    if (m_taskButtons) m_taskButtons->SetVisible(true);
    // A completed task can be neither started nor paused; it gets the open buttons instead.
    if (m_start) m_start->SetEnabled(!completed);
    if (m_pause) m_pause->SetEnabled(!completed);
    if (m_delete) m_delete->SetEnabled(true);
    if (m_openButtons) m_openButtons->SetVisible(completed);
}

std::shared_ptr<CTask> CTransStatusWnd::SelectedTask(CControlUI** selected) {
    CListUI* list = m_lists[GetShownList()];
    if (!list || list->GetCurSel() < 0) return nullptr;
    CControlUI* item = list->GetItemAt(list->GetCurSel());
    if (!item) return nullptr;
    // Set before the task lookup, so the caller may receive a row even when the result is null.
    if (selected) *selected = item;
    const auto known = m_tasks.find(transfer_ui::ItemTaskId(item));
    return known == m_tasks.end() ? nullptr : known->second;
}

void CTransStatusWnd::RunCommand(const std::wstring& button) {
    CControlUI* item = nullptr;
    // The shared pointer keeps the task alive for the whole command, even when the manager deletes
    // it.
    const std::shared_ptr<CTask> task = SelectedTask(&item);
    if (!task) return;
    CTaskManager* manager = CTaskManager::GetInstance();
    const int id = task->GetTaskId();
    if (button == L"TRANS_ButtonStart") {
        manager->Start(id);
    } else if (button == L"TRANS_ButtonPause") {
        manager->Stop(id);
    } else if (button == L"TRANS_ButtonDelete") {
        manager->Delete(id);
        // LeaveUnfinishedLists does not touch the finished list, so its row is removed here. Rows
        // in the other lists go when the update with the deleted state arrives.
        if (GetShownList() == kFinishedList) {
            m_lists[kFinishedList]->Remove(item);
            if (m_taskButtons) m_taskButtons->SetVisible(false);
            if (m_openButtons) m_openButtons->SetVisible(false);
            UpdateStatusText();
        }
    } else if (button == L"TRANS_ButtonOpenFile") {
        OpenDownloaded(*task);
    } else if (button == L"TRANS_ButtonOpenDir") {
        platform::ShowInFolder(LocalPath(*task));
    }
}

// Fits the five children of each row to the four header columns, as icon and name share the first.
// Header widths 250, 100, 80 and 90 give the name 200, the bar 100, the speed 80 and the size 90.
void CTransStatusWnd::RealignColumns() {
    for (CListUI* list : m_lists) {
        CListHeaderUI* header = list ? list->GetHeader() : nullptr;
        if (!header || header->GetCount() < 4) continue;
        int widths[4];
        for (int c = 0; c < 4; ++c) widths[c] = header->GetItemAt(c)->GetFixedWidth();
        for (int r = 0; r < list->GetCount(); ++r) {
            auto* row = static_cast<CContainerUI*>(list->GetItemAt(r)->GetInterface(L"Container"));
            auto* columns = row && row->GetCount() > 0
                                ? static_cast<CContainerUI*>(row->GetItemAt(0)->GetInterface(L"Container"))
                                : nullptr;
            // Rows of another shape are skipped, since the indexes below reach up to 4.
            if (!columns || columns->GetCount() < 5) continue;
            // The clamp covers a first column narrower than the icons: 40 - 50 would give the name
            // a width of -10.
            columns->GetItemAt(1)->SetFixedWidth(std::max(widths[0] - kIconColumnWidth, 0));
            for (int c = 1; c < 4; ++c) columns->GetItemAt(c + 1)->SetFixedWidth(widths[c]);
        }
    }
}
