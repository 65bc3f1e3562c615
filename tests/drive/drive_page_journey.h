#pragma once
// What the drive pages' journeys share: the real program signed in with the demo account, a
// screenshot after each step that must show a change, and controls and rows found in the main
// window.
#include "shell/program_journey_support.h"  // tests/shell

#include <QImage>

namespace drivetest {

// Tree nodes are 26 high below the tree's inset; list rows are 20 high below the list's header.
inline constexpr int kNodeHeight = 26;
inline constexpr int kTreeInsetTop = 8;
inline constexpr int kRowHeight = 20;
inline constexpr int kHeaderHeight = 25;

// The centre of row `index` of a list whose rows, `rowHeight` high, start `insetTop` below its top.
inline QPoint RowCentre(const QRect& list, int insetTop, int index, int rowHeight = kNodeHeight) {
    return {list.left() + 60, list.top() + insetTop + rowHeight * index + rowHeight / 2};
}

// The name of row `index` of a file list, and its icon (a click there selects, never renames).
inline QPoint FileRowName(const QRect& list, int index) { return RowCentre(list, kHeaderHeight, index, kRowHeight); }
inline QPoint FileRowIcon(const QRect& list, int index) { return FileRowName(list, index) - QPoint(50, 0); }

class DrivePageJourney : public programtest::ProgramJourney {
protected:
    // `settleMs`: how long a step waits for the server's answers and the repaint.
    explicit DrivePageJourney(int settleMs) : m_settleMs(settleMs) {}

    static QImage Grab(const QRect& area) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
            .toImage();
    }
    void Settle() const {
        uitest::RunUntil([] { return false; }, m_settleMs);
    }
    // A step's screenshot; the screen must have changed since the step before.
    void Step(const QRect& main, const char* name) {
        Settle();
        programtest::Screenshot(main, name);
        const QImage now = Grab(main);
        EXPECT_NE(now, m_last) << name << " changed nothing on screen";
        m_last = now;
    }
    QRect InMainRect(const QRect& main, const wchar_t* control, const programtest::ShownControls& shown = {}) {
        return programtest::ControlRect(programtest::kMainSkin, control, main.size(), {}, shown)
            .translated(main.topLeft());
    }

    // A point on the name of a row of the own space list (0: the first); an empty point when the
    // skin has no list.
    QPoint OwnSpaceRow(const QRect& main, int row) {
        const QRect list = InMainRect(main, L"NETDISK_TreeFileList");
        if (list.isEmpty()) return {};
        return FileRowName(list, row);
    }

    // Replaces the text of the own space's filter box and applies it.
    void FilterOwnSpace(const QRect& main, const char* text) {
        // A listing that arrives after the typing would show the whole folder again.
        Settle();
        TypeInto(InMain(main, L"NETDISK_edtSearchWord"), text);
        programtest::Key("Return");
    }

    // "文档" is the second entry of the demo account's top-level folder, after "共享资料".
    static constexpr int kDocumentsRow = 1;

private:
    int m_settleMs;
    QImage m_last;
};

}  // namespace drivetest
