#pragma once
// A window holding one of the file lists with generated rows, for the list tests.
#include "controls/ListAdapters.h"
#include "duilib/ui_test_support.h"  // tests/duilib

#include <set>

namespace listtest {

// Answers whether a folder has more pages and counts the requests for the next one.
struct FakeView : DuiLib::INetDiskViewUI {
    bool morePages = true;
    int loadMoreCalls = 0;
    bool HasMorePages(DuiLib::CTreeNodeUI*) override { return morePages; }
    void LoadMore(DuiLib::CTreeNodeUI*) override { ++loadMoreCalls; }
};

// Sends one wheel notch to a control, as the window does.
inline void Wheel(DuiLib::CControlUI* control, bool down) {
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    event.pSender = control;
    event.wParam = down ? DuiLib::SB_LINEDOWN : DuiLib::SB_LINEUP;
    control->DoEvent(event);
}

// Drags with the left button from one point to another through the window.
inline void Drag(QWidget* host, QPoint from, QPoint to) {
    QTest::mousePress(host, Qt::LeftButton, {}, from);
    QTest::mouseMove(host, (from + to) / 2);
    QTest::mouseMove(host, to);
    QTest::mouseRelease(host, Qt::LeftButton, {}, to);
}

template <typename List>
std::set<int> SelectedIndexes(List* list) {
    std::set<int> indexes;
    for (DuiLib::CControlUI* item : list->GetSelectedItems()) indexes.insert(list->GetItemIndex(item));
    return indexes;
}

inline std::set<int> Range(int from, int to) {
    std::set<int> r;
    for (int i = from; i <= to; ++i) r.insert(i);
    return r;
}

}  // namespace listtest
