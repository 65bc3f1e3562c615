/*
 * Builds the rows of the transfer lists and refreshes them from a task. The Make functions create
 * the controls from attribute strings, set the file name and tag the row with the task id; the
 * Fill and Refresh functions find the controls again by name and set progress, texts and images.
 * The names in the attribute strings therefore tie the two halves together: a control renamed in
 * one place only is silently skipped by the refresh. FindItem leads from a task id back to its row
 * through the tag.
 */
#include "transfer/ui/TransStatusItems.h"

#include "client/display_name.h"
#include "client/text_encoding.h"
#include "transfer/task.h"
#include "transfer/ui/TransferTexts.h"

#include <algorithm>

namespace transfer_ui {
namespace {

using namespace DuiLib;

// Shared by both kinds of row. The range 0 to 100 lets the task's percentage be set as the bar's
// value unchanged.
constexpr wchar_t kProgressAttributes[] =
    L"name=\"down_progress\" bkimage=\"file='progressBG.png' corner='2,2,2,2'\" foreimage=\"file='progress.png' "
    L"corner='2,2,0,0'\" min=\"0\" max=\"100\" relativepos=\"0,0,100,0\"";

// The new control belongs to the caller until it is added to a container.
template <typename Control>
Control* Make(const wchar_t* attributes) {
    auto* control = new Control();
    control->ApplyAttributeList(attributes);
    return control;
}

// File names come from the service and users: shown as they are, never read as markup.
CLabelUI* MakeNameLabel(const CTask& task, const wchar_t* attributes) {
    auto* name = Make<CLabelUI>(attributes);
    // Must follow the attributes: the strings passed in contain showhtml="true", which would
    // switch markup back on if applied later.
    name->SetShowHtml(false);
    const std::wstring text = DisplayName(AnsiToWide(task.GetFileName()));
    name->SetText(text);
    name->SetToolTip(text);
    return name;
}

CListContainerElementUI* MakeItem(const CTask& task, const wchar_t* attributes) {
    auto* item = Make<CListContainerElementUI>(attributes);
    item->SetName(kTransferItemName);
    // Going through unsigned keeps a negative id from being sign-extended into a 64-bit tag: -1 is
    // stored as 0xFFFFFFFF, and ItemTaskId turns it back into -1.
    item->SetTag(static_cast<std::uintptr_t>(static_cast<unsigned>(task.GetTaskId())));
    return item;
}

template <typename Control>
Control* Part(CControlUI* item, const wchar_t* name) {
    CPaintManagerUI* manager = item->GetManager();
    CControlUI* found = nullptr;
    if (manager) {
        found = manager->FindSubControlByName(item, name);
    } else {
        // A row not yet in a window: walk its few controls.
        std::vector<CControlUI*> pending{item};
        // The stack starts with the row itself and takes in the children of each container, so
        // nested controls are found at any depth.
        while (!pending.empty() && !found) {
            CControlUI* control = pending.back();
            pending.pop_back();
            if (control->GetName() == name) found = control;
            if (auto* container = static_cast<CContainerUI*>(control->GetInterface(L"Container")))
                for (int i = 0; i < container->GetCount(); ++i) pending.push_back(container->GetItemAt(i));
        }
    }
    // The cast is unchecked: the name asked for must belong to a control of the requested type.
    // Null means there is no such control.
    return static_cast<Control*>(found);
}

// The state icon's image by state; empty for states that keep the icon as it is.
std::wstring StateImage(const CTask& task, const wchar_t* dest) {
    const wchar_t* file = nullptr;
    switch (task.GetTaskState()) {
        case CTask::kStateRunning:
            file = task.IsUpload() ? L"downlist_upload.png" : L"downlist_download.png";
            break;
        case CTask::kStateCompleted:
            file = L"downlist_ok.png";
            break;
        case CTask::kStateStopped:
        case 2:
            file = L"downlist_pause.png";
            break;
        default:
            // Callers take the empty text as "leave the icon alone", so a state without an image
            // keeps the last one shown.
            return {};
    }
    return std::wstring(L"bkimage=\"file='") + file + L"'" + dest + L"\" ";
}

}  // namespace

CListContainerElementUI* MakeFullItem(const CTask& task) {
    CListContainerElementUI* item = MakeItem(task, L"height=\"45\" menu=\"true\"");
    auto* row = Make<CHorizontalLayoutUI>(L"name=\"LIST_HL\" inset=\"2, 2, 2, 2\" ");
    auto* icons = Make<CContainerUI>(L"width=\"50\" minwidth=\"50\" maxwidth=\"50\" ");
    icons->Add(Make<CButtonUI>(
        L"name=\"LIST_FILE_STATUS\" float=\"true\" pos=\"17,12,0,0\" width=\"16\" height=\"16\" bordersize=\"0\"  "
        L"bkcolor2=\"#FF757676\" bordercolor=\"#FF000000\" mouse=\"false\""));
    icons->Add(Make<CControlUI>(
        L"name=\"LIST_FILE_ICON\" bordersize=\"0\" width=\"50\" minwidth=\"50\" maxwidth=\"50\" height=\"32\" "
        L"bkcolor2=\"#FF757676\" bordercolor=\"#FF000000\" mouse=\"false\""));
    // CTransStatusWnd::RealignColumns addresses the children of this layout by position: icons,
    // name, bar, speed, size. Changing their order or number means changing it as well.
    row->Add(icons);
    row->Add(MakeNameLabel(task,
                           L"name=\"down_name\" width=\"200\" minwidth=\"18\" textpadding=\"2,0,2,0\" "
                           L"textcolor=\"#FFAAAAAA\" endellipsis=\"true\" showhtml=\"true\""));
    auto* bar = Make<CVerticalLayoutUI>(L"width=\"100\" minwidth=\"100\" inset=\"2, 15, 2, 2\"");
    auto* progress = Make<CProgressUI>(kProgressAttributes);
    progress->SetFixedHeight(10);
    bar->Add(progress);
    row->Add(bar);
    row->Add(
        Make<CLabelUI>(L"name=\"sudu\" align=\"center\" textpadding=\"2,0,0,0\" textcolor=\"#FFAAAAAA\" "
                       L"showhtml=\"true\" endellipsis=\"true\""));
    row->Add(
        Make<CLabelUI>(L"name=\"file_size\" align=\"center\" textpadding=\"2,0,0,0\" textcolor=\"#FFAAAAAA\" "
                       L"showhtml=\"true\" endellipsis=\"true\" "));
    item->Add(row);
    return item;
}

CListContainerElementUI* MakeCompactItem(const CTask& task) {
    CListContainerElementUI* item = MakeItem(task, L"height=\"30\" menu=\"false\"");
    auto* row = Make<CHorizontalLayoutUI>(L"name=\"LIST_HL\" inset=\"4,1,4,1\" ");
    row->Add(
        Make<CButtonUI>(L"name=\"LIST_FILE_STATUS\" mouse=\"false\" width=\"18\" height=\"30\" "
                        L"bkcolor2=\"#FF757676\" bordercolor=\"#FF000000\" "));
    auto* column = Make<CVerticalLayoutUI>(L"name=\"LIST_VL\" inset=\"2,1,2,1\" ");
    // "hight" is not a size: the name label shares the column with the bar.
    column->Add(MakeNameLabel(task,
                              L"name=\"down_name\" hight=\"21\" textpadding=\"2,0,2,0\" textcolor=\"#FFAAAAAA\" "
                              L"endellipsis=\"true\" showhtml=\"true\""));
    column->Add(Make<CControlUI>(L"height=\"3\" "));
    column->Add(Make<CProgressUI>(kProgressAttributes));
    row->Add(column);
    item->Add(row);
    return item;
}

void FillFullItem(CControlUI* item, CTask& task) {
    const int percentage = task.GetTaskPercentage();
    if (auto* progress = Part<CProgressUI>(item, L"down_progress")) {
        progress->SetText(std::to_wstring(percentage) + L"%");
        progress->SetValue(percentage);
    }
    auto* speed = Part<CLabelUI>(item, L"sudu");
    if (speed) speed->SetText(SpeedText(task.GetTrransfSpeed()));
    // The dest rectangle draws the icon 32 × 32, with 9 pixels left on either side of the 50 pixel
    // column (9 + 32 + 9).
    if (CControlUI* icon = Part<CControlUI>(item, L"LIST_FILE_ICON"))
        icon->ApplyAttributeList(L"bkimage=\"" + LargeFileIcon(FileIconCell(task.GetFileName())) +
                                 L" dest='9,6,41,38'\" ");
    // A negative size is clamped first; cast to unsigned, -1 would show as about 18 quintillion
    // bytes.
    if (auto* size = Part<CLabelUI>(item, L"file_size"))
        size->SetText(SizeText(static_cast<std::uint64_t>(std::max<std::int64_t>(task.GetTaskFileSize(), 0))));
    const std::wstring image = StateImage(task, L"");
    // For a state without an image, the speed text set above stays as well.
    if (image.empty()) return;
    if (CControlUI* state = Part<CControlUI>(item, L"LIST_FILE_STATUS")) state->ApplyAttributeList(image);
    // Comes after the speed was set, so that a completed or paused task ends with an empty speed.
    if (task.GetTaskState() != CTask::kStateRunning && speed) speed->SetText(L"");
}

void RefreshCompactItem(CControlUI* item, const CTask& task) {
    if (auto* progress = Part<CProgressUI>(item, L"down_progress")) progress->SetValue(task.GetTaskPercentage());
    // Draws the icon 16 × 16 in the 18 × 30 button, with 7 pixels above and below (30 - 23).
    const std::wstring image = StateImage(task, L" dest='0,7,16,23'");
    if (!image.empty())
        if (CControlUI* state = Part<CControlUI>(item, L"LIST_FILE_STATUS")) state->ApplyAttributeList(image);
    // A row that stops running is hidden but stays in the list, so FindItem still finds it when
    // the task runs again.
    item->SetVisible(task.GetTaskState() == CTask::kStateRunning);
}

CControlUI* FindItem(CListUI* list, int taskId) {
    // Accepting null lets callers pass a list the skin may lack; they then see "no such row".
    if (!list) return nullptr;
    for (int i = 0; i < list->GetCount(); ++i)
        if (ItemTaskId(list->GetItemAt(i)) == taskId) return list->GetItemAt(i);
    return nullptr;
}

int ItemTaskId(CControlUI* item) { return static_cast<int>(static_cast<unsigned>(item->GetTag())); }

}  // namespace transfer_ui
