// Builds 10,000 rows in the multi-column file list and 10,000 tiles in the tile list, lays them
// out and paints frames offscreen, and selects all rows with one Shift-click; prints the times.
#include "controls/UIMultiList.h"
#include "controls/UITileList.h"
#include "duilib/UIlib.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <functional>
#include <string>

using namespace DuiLib;

namespace {

constexpr int kItems = 10000;
constexpr int kWidth = 900;
constexpr int kHeight = 640;
constexpr int kFrames = 50;

// The label is created with new and passes to the container it is added to; nothing here deletes
// it. A width of 0 sets no fixed width.
CLabelUI* Label(const std::wstring& text, int width) {
    auto* label = new CLabelUI;
    label->SetText(text);
    label->SetFixedWidth(width);
    label->SetMouseEnabled(false);
    label->SetTextStyle(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    return label;
}

// One row as the file list shows it: four cells in a horizontal layout, 300 + 160 + 90 + 90 = 640
// of the 900 pixels.
CControlUI* MakeRow(int i) {
    auto* row = new CMultiListContainerElementUI;
    row->SetFixedHeight(20);
    auto* line = new CHorizontalLayoutUI;
    line->SetMouseEnabled(false);
    line->Add(Label(L"文件 " + std::to_wstring(i) + L".docx", 300));
    line->Add(Label(L"2025-06-18 13:59", 160));
    line->Add(Label(L"docx文件", 90));
    // Varies the size text from row to row, with a repeat after 977 rows: row 1000 shows 23.25 KB.
    line->Add(Label(std::to_wstring(i % 977) + L".25 KB", 90));
    row->Add(line);
    return row;
}

// An icon block of 48 pixels with a name below it. The plain coloured control stands in for a
// picture, so no image decoding enters the times.
CControlUI* MakeTile(int i) {
    auto* tile = new CTileListContainerElementUI;
    tile->SetPadding({5, 5, 5, 5});
    auto* stack = new CVerticalLayoutUI;
    stack->SetMouseEnabled(false);
    auto* icon = new CControlUI;
    icon->SetFixedHeight(48);
    icon->SetBkColor(0xFFE1EBFA);
    stack->Add(icon);
    stack->Add(Label(L"文件 " + std::to_wstring(i) + L".docx", 0));
    tile->Add(stack);
    return tile;
}

// Reads the timer without restarting it; the division keeps fractions of a millisecond.
double Ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Builds, lays out and paints one list of `kItems` items; returns its manager's paint function.
void Measure(const char* what, CContainerUI* list, const std::function<CControlUI*(int)>& make, CPaintManagerUI& pm) {
    // The list is attached while still empty, so the build time covers adding items to a list that
    // already has its manager.
    pm.AttachDialog(list);
    pm.SetClientSize({kWidth, kHeight});
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kItems; ++i) list->Add(make(i));
    std::printf("%-6s build  %d: %8.2f ms\n", what, kItems, Ms(timer));
    timer.restart();
    // Laid out explicitly here, so that this work is timed by itself and does not fall into the
    // first frame.
    pm.UpdateLayout();
    std::printf("%-6s layout %d: %8.2f ms\n", what, kItems, Ms(timer));
    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Clearing the image and setting up the painter are part of each frame's time. The painter
    // ends with the call, before the image is filled again.
    auto paint = [&] {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        pm.Paint(&painter, RECT{0, 0, kWidth, kHeight});
    };
    paint();  // the first frame also loads fonts
    timer.restart();
    for (int i = 0; i < kFrames; ++i) paint();
    std::printf("%-6s paint  one frame: %8.2f ms (mean of %d, goal < 16 ms)\n", what, Ms(timer) / kFrames, kFrames);
}

// Clicks the first item, then Shift-clicks the last one, as the row sees it.
void ShiftSelectAll(const char* what, CContainerUI* list, const std::function<size_t()>& selected) {
    // Sends the press straight to the item, without the manager's search for the control under the
    // mouse. The point lies one pixel inside the item's corner, so the list must have been laid
    // out by Measure before.
    auto press = [](CControlUI* item, WPARAM keys) {
        TEventUI event;
        event.Type = UIEVENT_BUTTONDOWN;
        event.pSender = item;
        event.wKeyState = keys;
        event.ptMouse = {item->GetPos().left + 1, item->GetPos().top + 1};
        item->DoEvent(event);
    };
    // The plain click sets the start of the range and stays outside the timing.
    press(list->GetItemAt(0), 0);
    QElapsedTimer timer;
    timer.start();
    press(list->GetItemAt(kItems - 1), MK_SHIFT);
    std::printf("%-6s shift-select %zu: %8.2f ms (goal < 100 ms)\n", what, selected(), Ms(timer));
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, which picks its platform when constructed. A
    // platform set by the caller is kept; otherwise offscreen lets the program run without a
    // display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);

    // Lives in main rather than in Measure, because the list is still used by ShiftSelectAll
    // afterwards.
    CPaintManagerUI rowsPm;
    auto* list = new CMultiListUI;
    list->SetMultiSelect(true);
    Measure("rows", list, MakeRow, rowsPm);
    // The count comes through a function because ShiftSelectAll knows the list only as a
    // CContainerUI.
    ShiftSelectAll("rows", list, [&] { return list->GetSelectedItems().size(); });

    CPaintManagerUI tilesPm;
    auto* tiles = new CTileListUI;
    tiles->SetMultiSelect(true);
    Measure("tiles", tiles, MakeTile, tilesPm);
    ShiftSelectAll("tiles", tiles, [&] { return tiles->GetSelectedItems().size(); });
    return 0;
}
