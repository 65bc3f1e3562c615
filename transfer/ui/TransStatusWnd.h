#pragma once
// The transfer page: every unfinished transfer, the downloads, the uploads and the finished ones,
// with start, pause, delete, open and show-in-folder for the selected one. It hears of tasks only
// through the task manager's view callbacks, which post to the host window; the host hands the
// messages back on the UI thread, so every list change happens there. It also keeps the floating
// window's list of running transfers in step.

#include "duilib/UIlib.h"
#include "transfer/ui/FinishedTransfersNotice.h"
#include "transfer/ui/TransStatusHost.h"

#include <map>
#include <memory>

class CTask;

class CTransStatusWnd : public DuiLib::CVerticalLayoutUI {
public:
    static constexpr int kListCount = 4;
    enum ListIndex { kWholeList = 0, kDownloadList = 1, kUploadList = 2, kFinishedList = 3 };

    // Builds the page from "myTransStatus.xml"; a skin that does not build leaves it empty.
    CTransStatusWnd();
    ~CTransStatusWnd() override;

    DuiLib::LPCTSTR GetClass() const override { return L"TransStatusWndUI"; }
    DuiLib::LPVOID GetInterface(std::wstring_view name) override;

    // Finds the page's controls once it is in its window.
    void FindControls();
    // A user signed in: space bar, list 0 shown, callbacks registered, finished tasks loaded, the
    // task monitor started (it announces every loaded task).
    void Init(ITransStatusHost* host);
    // Logout: the floating window emptied and folded, the lists emptied, callbacks ignored.
    void Teardown();
    bool IsInited() const { return m_host != nullptr; }

    // Messages 2032 and 2033 (lParam: the task id); false for any other message.
    bool HandleTaskMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam, DuiLib::LPARAM lParam);
    void OnNewTask(int taskId);
    void OnTaskUpdate(int taskId);

    // The notifications the host forwards; true when the page used it.
    bool HandleNotify(DuiLib::TNotifyUI& msg);
    // Lays the rows' columns out along the list headers again.
    void RealignColumns();

    DuiLib::CListUI* GetList(int index) const { return m_lists[index]; }
    // The list shown now.
    int GetShownList() const;

private:
    std::shared_ptr<CTask> LookUp(int taskId);
    void AddFullItem(int list, CTask& task, bool atTop);
    void ShowList(int index, DuiLib::CControlUI* node);
    void ItemClicked(DuiLib::CControlUI* item);
    // The task of the current item of the shown list, or null.
    std::shared_ptr<CTask> SelectedTask(DuiLib::CControlUI** item = nullptr);
    void RunCommand(const std::wstring& button);
    // Records the state seen now; the one seen before (kStateCreated for a task not seen yet).
    int NoteState(int taskId, int state);
    void Completed(CTask& task, int previousState);
    void Dropped(CTask& task);
    // Opens a finished download, or shows it in its folder when the desktop would run it.
    void OpenDownloaded(CTask& task);
    void UpdateCompactItem(CTask& task);
    // The status line: how many transfers the shown list holds, or that it is empty.
    void UpdateStatusText();
    // Hides or removes the task's rows in lists 0..2 and its floating row.
    void LeaveUnfinishedLists(int taskId, bool remove);

    ITransStatusHost* m_host = nullptr;
    DuiLib::CProgressUI* m_spaceBar = nullptr;
    DuiLib::CTreeViewUI* m_tree = nullptr;
    DuiLib::CTreeNodeUI* m_nodes[kListCount] = {};
    DuiLib::CTabLayoutUI* m_switch = nullptr;
    DuiLib::CListUI* m_lists[kListCount] = {};
    DuiLib::CControlUI* m_taskButtons = nullptr;
    DuiLib::CControlUI* m_openButtons = nullptr;
    DuiLib::CControlUI* m_start = nullptr;
    DuiLib::CControlUI* m_pause = nullptr;
    DuiLib::CControlUI* m_delete = nullptr;
    DuiLib::CControlUI* m_statusText = nullptr;

    // The tasks the rows show, by id: a row's task stays valid while the row exists.
    std::map<int, std::shared_ptr<CTask>> m_tasks;
    // The last state seen of each task: a change to completed is acted on once.
    std::map<int, int> m_seenState;
    std::unique_ptr<transfer_ui::FinishedTransfersNotice> m_finishedNotice;
};
