// Builds a list of 10,000 file rows (six controls each, set up from attribute strings as the
// drive views do), lays it out and paints frames offscreen; prints the times.
#include "duilib/UIlib.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

using namespace DuiLib;

namespace {

constexpr int kRows = 10000;
constexpr int kWidth = 900;
constexpr int kHeight = 640;

// The attribute strings are parsed anew for every row, so their cost is part of the time printed
// for the controls. Each object is handed to its parent with Add; the finished row goes back to
// the caller without one.
CListContainerElementUI* MakeRow(int i) {
    auto* row = new CListContainerElementUI;
    row->ApplyAttributeList(L"height=\"20\" menu=\"false\"");
    auto* hl = new CHorizontalLayoutUI;
    hl->ApplyAttributeList(L"name=\"LIST_HL\" inset=\"2, 2, 0, 0\" ");
    auto* icon = new CButtonUI;
    icon->ApplyAttributeList(
        L"name=\"LIST_FILE_ICON\" float=\"false\" width=\"16\" minwidth=\"16\" maxwidth=\"16\" mouse=\"false\" ");
    // Creates one text cell: first the look from the attribute string, then the text of this row.
    auto label = [](const wchar_t* attributes, const std::wstring& text) {
        auto* l = new CLabelUI;
        l->ApplyAttributeList(attributes);
        l->SetText(text);
        return l;
    };
    hl->Add(icon);
    hl->Add(
        label(L"name=\"LIST_FILE_NAME\" width=\"184\"  minwidth=\"2\" textpadding=\"2,0,2,0\" align=\"left\" "
              L"textcolor=\"#FF000000\" endellipsis=\"true\" ",
              L"文件 " + std::to_wstring(i) + L".docx"));
    hl->Add(
        label(L"name=\"LIST_FILE_MODIFYTIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" align=\"left\" "
              L"textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
              L"2025-06-18 13:59:00"));
    hl->Add(
        label(L"name=\"LIST_FILE_MIME\" width=\"200\"  minwidth=\"18\" textpadding=\"2,0,2,0\" align=\"left\" "
              L"textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
              L"docx文件"));
    // The only cell without a width, so it takes what the others leave: 16 + 184 + 200 + 200 = 600
    // of the 900 pixels are spoken for, which leaves it a little under 300.
    hl->Add(label(
        L"name=\"LIST_FILE_SIZE\" textpadding=\"2,0,12,0\" align=\"right\" textcolor=\"#5A5A5A\" endellipsis=\"true\" ",
        std::to_wstring(i % 977) + L".25 KB"));
    row->Add(hl);
    return row;
}

// Does not restart the timer, so one interval can be read several times, as the build line does.
double Ms(QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

}  // namespace

int main(int argc, char** argv) {
    // Must be set before QGuiApplication is constructed, which reads it. The caller's own choice
    // wins, and offscreen is used only when there is none.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    CPaintManagerUI pm;
    auto* list = new CListUI;
    // The scrolling part at the end moves the list vertically, so it gets its scroll bar before
    // the layout.
    list->SetAttribute(L"vscrollbar", L"true");
    pm.AttachDialog(list);
    pm.SetClientSize({kWidth, kHeight});

    QElapsedTimer timer;
    timer.start();
    // The rows are made first and added afterwards, so that creating controls and inserting them
    // into the list can be timed apart. The vector holds plain pointers and deletes nothing.
    std::vector<CListContainerElementUI*> rows;
    // Avoids regrowing the vector inside the timed part.
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) rows.push_back(MakeRow(i));
    // Kept before the restart, since the build line needs it for the total: 300 ms of making and
    // 50 ms of adding print as 350.
    double made = Ms(timer);
    timer.restart();
    for (auto* row : rows) list->Add(row);
    std::printf("build   %d rows: %8.2f ms (controls %.2f ms, adding to the list %.2f ms)\n", kRows, made + Ms(timer),
                made, Ms(timer));

    timer.restart();
    // Done here on its own, so that the frames painted below do not include the first layout of
    // all rows.
    pm.UpdateLayout();
    std::printf("layout  %d rows: %8.2f ms\n", kRows, Ms(timer));

    QImage frame(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Each call paints a complete frame on a cleared image, with a painter that is finished when
    // the call returns.
    auto paint = [&] {
        frame.fill(Qt::white);
        QPainter painter(&frame);
        pm.Paint(&painter, RECT{0, 0, kWidth, kHeight});
    };
    paint();  // the first frame also loads fonts
    timer.restart();
    constexpr int kFrames = 50;
    for (int i = 0; i < kFrames; ++i) paint();
    std::printf("paint   one frame: %8.2f ms (mean of %d, goal < 16 ms)\n", Ms(timer) / kFrames, kFrames);

    timer.restart();
    for (int i = 0; i < kFrames; ++i) {
        // Moves 2000 pixels per frame, which is 100 rows of 20 pixels. Only about 32 rows fit into
        // the height of 640, so no row stays in view from one frame to the next. The last position
        // is 100,000 of about 200,000 pixels, so the end of the list is never reached. The time
        // includes the cost of the scrolling itself.
        list->SetScrollPos({0, (i + 1) * 2000});
        paint();
    }
    std::printf("scroll + paint:    %8.2f ms (mean of %d)\n", Ms(timer) / kFrames, kFrames);
    return 0;
}
