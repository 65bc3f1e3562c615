/*
 * Checks the choice between copy, move and refusal for dropped files, the conversion between Qt's
 * values and the platform's, and a real drop target on a window. The fixture sends enter, move and
 * drop events by hand and records what the target's callback receives. A refused drop leaves the
 * recorded paths empty, which is how the tests see that the callback did not run.
 */
#include "platform/desktop/file_drop_target.h"

#include "qt_application.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

using namespace platform;

TEST(DropEffect, ChosenFromKeysAndAllowedEffects) {
    struct Case {
        unsigned keys;
        unsigned allowed;
        DropEffect expected;
    };
    const unsigned all = kDropCopy | kDropMove | kDropLink;
    // Without keys or with Ctrl the answer is copy or nothing. Shift asks for a move but settles
    // for a copy when only that is allowed. A link is never chosen, so a source that offers only
    // links gets kDropNone.
    const Case cases[] = {
        {0, all, kDropCopy},
        {kKeyControl, all, kDropCopy},
        {kKeyShift, all, kDropMove},
        {kKeyControl | kKeyShift, all, kDropCopy},  // Ctrl is looked at first
        {kKeyControl, kDropMove, kDropNone},        // copy not allowed: never an unasked move
        {0, kDropMove, kDropNone},
        {kKeyShift, kDropCopy, kDropCopy},
        {0, kDropCopy, kDropCopy},
        {0, kDropCopy | kDropLink, kDropCopy},
        {0, kDropLink, kDropNone},
        {kKeyControl, kDropNone, kDropNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseDropEffect(c.keys, c.allowed), c.expected) << c.keys << " " << c.allowed;
}

TEST(DropEffect, QtValuesConvert) {
    // Alt has no counterpart among the drop keys and falls away.
    EXPECT_EQ(DropKeysOf(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), kKeyControl | kKeyShift);
    EXPECT_EQ(DropKeysOf(Qt::NoModifier), 0u);
    EXPECT_EQ(DropEffectsOf(Qt::CopyAction | Qt::LinkAction), kDropCopy | kDropLink);
    EXPECT_EQ(QtDropActionOf(kDropMove), Qt::MoveAction);
    EXPECT_EQ(QtDropActionOf(kDropNone), Qt::IgnoreAction);
}

// The application base is constructed before the members, which a QWidget member needs.
class FileDrop : public ::testing::Test, private WithQtApplication {
protected:
    // Drags `data` over the window and drops it; whether the drop was accepted.
    bool DragAndDrop(const QMimeData& data, Qt::DropActions allowed, Qt::KeyboardModifiers keys) {
        // sendEvent delivers at once, so acceptance and action can be read from each event right
        // after it is sent.
        QDragEnterEvent enter(QPoint(5, 5), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(&window_, &enter);
        enterAccepted_ = enter.isAccepted();
        QDragMoveEvent move(QPoint(6, 6), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(&window_, &move);
        QDropEvent drop(QPointF(6, 6), allowed, &data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(&window_, &drop);
        dropAction_ = drop.dropAction();
        return drop.isAccepted();
    }

    // The window and the recorded values stand before the target that uses them, so they are made
    // earlier and destroyed later than it.
    QWidget window_;
    QStringList dropped_;
    DropEffect effect_ = kDropNone;
    FileDropTarget target_{&window_, [this](const QStringList& paths, DropEffect effect) {
                               dropped_ = paths;
                               effect_ = effect;
                           }};
    bool enterAccepted_ = false;
    Qt::DropAction dropAction_ = Qt::IgnoreAction;
};

TEST_F(FileDrop, FilesDroppedWithCtrlAreCopiedInDropOrder) {
    QMimeData data;
    // The web address in the middle is left out and the other three keep their order. The second
    // file shows that a space and Chinese characters survive the address form, the last that a
    // folder path is passed on like a file.
    data.setUrls({QUrl::fromLocalFile("/tmp/b.txt"), QUrl("https://example.org/x"),
                  QUrl::fromLocalFile("/tmp/文件 a.jpg"), QUrl::fromLocalFile("/tmp/folder")});
    // Widgets refuse drops by default, so the target must have switched this on.
    EXPECT_TRUE(window_.acceptDrops());
    EXPECT_TRUE(DragAndDrop(data, Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
    EXPECT_TRUE(enterAccepted_);
    EXPECT_EQ(dropAction_, Qt::CopyAction);
    EXPECT_EQ(effect_, kDropCopy);
    EXPECT_EQ(dropped_, (QStringList{"/tmp/b.txt", "/tmp/文件 a.jpg", "/tmp/folder"}));
}

TEST_F(FileDrop, WithoutKeysFilesAreCopied) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a")});
    EXPECT_TRUE(DragAndDrop(data, Qt::CopyAction | Qt::MoveAction, Qt::NoModifier));
    EXPECT_EQ(effect_, kDropCopy);
}

TEST_F(FileDrop, DataWithoutFilesIsRefused) {
    // A text that looks like a path is still only text, and a web address names no local file.
    QMimeData text, web;
    text.setText("/tmp/a");
    web.setUrls({QUrl("https://example.org/a")});
    for (const QMimeData* data : {&text, &web}) {
        EXPECT_FALSE(DragAndDrop(*data, Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier));
        EXPECT_FALSE(enterAccepted_);
    }
    EXPECT_TRUE(dropped_.isEmpty());
}

TEST_F(FileDrop, SourceAllowingOnlyLinksIsRefused) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a")});
    EXPECT_FALSE(DragAndDrop(data, Qt::LinkAction, Qt::NoModifier));
    EXPECT_TRUE(dropped_.isEmpty());
}

}  // namespace
