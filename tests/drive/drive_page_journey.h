#pragma once
// What the drive pages' journeys share: the real program signed in with the demo account, a
// screenshot after each step that must show a change, and controls found in the main window.
#include "shell/program_journey_support.h"  // tests/shell

#include <QImage>

namespace drivetest {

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
    QRect InMainRect(const QRect& main, const wchar_t* control) {
        return programtest::ControlRect(programtest::kMainSkin, control, main.size()).translated(main.topLeft());
    }

    // A point on the name of a row of the own space list (0: the first); an empty point when the
    // skin has no list.
    QPoint OwnSpaceRow(const QRect& main, int row) {
        const QRect list = InMainRect(main, L"NETDISK_TreeFileList");
        if (list.isEmpty()) return {};
        return {list.left() + 60, list.top() + kHeaderHeight + row * kRowHeight + kRowHeight / 2};
    }

    // Replaces the text of the own space's filter box and applies it.
    void FilterOwnSpace(const QRect& main, const char* text) {
        TypeInto(InMain(main, L"NETDISK_edtSearchWord"), text);
        programtest::Key("Return");
    }

    // "文档" is the second entry of the demo account's top-level folder, after "共享资料".
    static constexpr int kDocumentsRow = 1;

private:
    // Rows of the own space list are 20 high; the first one lies under the header.
    static constexpr int kRowHeight = 20;
    static constexpr int kHeaderHeight = 25;

    int m_settleMs;
    QImage m_last;
};

}  // namespace drivetest
