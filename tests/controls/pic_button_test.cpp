/*
 * Checks how a CPicButtonUI gets and shows the thumbnail of a file. Painting a button either picks
 * up the picture already at its local path or starts the fetcher installed for the whole class,
 * after which the button checks for the file at an interval until it appears or the checks run
 * out. The fixture gives a test a window, a temporary folder and a path in it, and the tests
 * differ in what their fetcher does: write a picture, do nothing or throw.
 */
#include "controls/UIPicButton.h"
#include "duilib/ui_test_support.h"
#include "support/recording_reporter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>

using namespace DuiLib;
using namespace std::chrono_literals;

namespace {

// The picture is shrunk to the box but not enlarged, then centred. 200x100 in 96 becomes 96x48
// with (96 - 48) / 2 = 24 above it; 40x80 keeps its size and starts at (96 - 40) / 2 = 28 and (96
// - 80) / 2 = 8. For 1000x3 the height is 3 * 96 / 1000, which truncates to 0. A side of zero
// gives an empty rectangle.
TEST(FitThumbnail, FitsTheLongerSideIntoTheBox) {
    struct Case {
        SIZE image;
        int fixedHeight;
        RECT dest;
    };
    const Case cases[] = {
        {{200, 100}, 96, {0, 24, 96, 72}},
        {{40, 80}, 96, {28, 8, 68, 88}},
        {{96, 96}, 96, {0, 0, 96, 96}},
        {{1000, 3}, 96, {0, 48, 96, 48}},  // a sliver keeps its ratio, truncated to no height
        {{0, 80}, 96, {}},
        {{80, 0}, 96, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.image.cx) + "x" + std::to_string(c.image.cy));
        const RECT got = FitThumbnail(c.image, c.fixedHeight);
        EXPECT_EQ(got.left, c.dest.left);
        EXPECT_EQ(got.top, c.dest.top);
        EXPECT_EQ(got.right, c.dest.right);
        EXPECT_EQ(got.bottom, c.dest.bottom);
    }
}

class PicButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Opened before the assertion, so that TearDown has a window to close even when the
        // assertion ends SetUp early.
        window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", 200, 200);
        ASSERT_TRUE(folder.isValid());
        thumb = folder.filePath(QStringLiteral("缩略图.png"));
    }
    void TearDown() override {
        // The fetcher is shared by all buttons and may capture locals of the test that has just
        // ended, so it must not stay installed for the next test.
        CPicButtonUI::SetThumbFetcher(nullptr);
        uitest::CloseWindow(window);
    }
    // Sets everything up before the button joins the window, so that the first paint finds its id,
    // path and interval. A test installs its fetcher before painting, not necessarily before this
    // call.
    CPicButtonUI* AddButton(std::chrono::milliseconds interval) {
        auto* button = new CPicButtonUI;
        button->SetFixedHeight(96);
        button->SetFixedWidth(96);
        button->SetFileId(42);
        button->SetCheckInterval(interval);
        button->SetLocalPath(thumb.toStdWString());
        static_cast<CContainerUI*>(window->Find(L"host"))->Add(button);
        window->GetPaintManager().UpdateLayout();
        return button;
    }
    // Grabbing the widget renders it at once, without waiting for a paint event.
    void Paint() { window->GetHWND()->grab(); }

    uitest::TestWindow* window = nullptr;
    QTemporaryDir folder;
    QString thumb;
};

TEST_F(PicButtonTest, FetchedThumbnailIsFittedOnTheUiThread) {
    std::string askedId;
    std::string askedPath;
    // Runs off the UI thread, so the test reads the two captured strings after the button is
    // prepared, which needs the file this lambda renames into place last.
    CPicButtonUI::SetThumbFetcher([&](const std::string& id, const std::string& path) {
        askedId = id;
        askedPath = path;
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Like a download: written aside, then renamed into place.
        const QString target = QString::fromLocal8Bit(path.c_str());
        // The format is named because Qt would otherwise guess it from the suffix, and ".tmp"
        // tells it nothing.
        picture.save(target + ".tmp", "PNG");
        QDir().rename(target + ".tmp", target);
    });
    CPicButtonUI* button = AddButton(5ms);
    Paint();
    // The button is painted again on every round, so that a file that has arrived meanwhile gets
    // picked up.
    ASSERT_TRUE(uitest::RunUntil([&] {
        Paint();
        return button->IsPrepared();
    }));
    EXPECT_EQ(askedId, "42");
    EXPECT_EQ(QString::fromLocal8Bit(askedPath.c_str()), thumb);
    EXPECT_NE(button->GetBkImage().find(L"dest='0,24,96,72'"), std::wstring::npos);
}

TEST_F(PicButtonTest, ThumbnailOnDiskNeedsNoFetch) {
    int fetches = 0;
    CPicButtonUI::SetThumbFetcher([&](const std::string&, const std::string&) { ++fetches; });
    QImage picture(40, 80, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(thumb));
    CPicButtonUI* button = AddButton(5ms);
    Paint();
    EXPECT_TRUE(button->IsPrepared());
    EXPECT_NE(button->GetBkImage().find(L"dest='28,8,68,88'"), std::wstring::npos);
    EXPECT_EQ(fetches, 0);
}

// The path goes into an image description in quotes: a quote in it must not cut it short.
TEST_F(PicButtonTest, APathHoldingQuotesShowsItsPicture) {
    for (const QString& name : {QStringLiteral("O'Brien 的照片.png"), QStringLiteral("\"引号\" 与 '撇号' 😀.png")}) {
        SCOPED_TRACE(name.toStdString());
        thumb = folder.filePath(name);
        QImage picture(40, 80, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(thumb, "PNG"));
        CPicButtonUI* button = AddButton(5ms);
        const QImage shown = window->GetHWND()->grab().toImage();
        EXPECT_TRUE(button->IsPrepared());
        // The 40x80 picture covers 28 to 68 across and 8 to 88 down, so the button's centre at 48,
        // 48 must show its blue.
        EXPECT_EQ(shown.pixelColor(uitest::Centre(button)), QColor(Qt::blue));
        static_cast<CContainerUI*>(window->Find(L"host"))->Remove(button);
    }
}

// The fetcher returns without writing a file, so the checks run to their limit. The fetch then
// counts as done while the button stays unprepared, even after another paint.
TEST_F(PicButtonTest, GivesUpAfterAHundredChecks) {
    CPicButtonUI::SetThumbFetcher([](const std::string&, const std::string&) {});
    CPicButtonUI* button = AddButton(1ms);
    Paint();
    ASSERT_TRUE(uitest::RunUntil([&] { return button->IsFetchDone(); }));
    EXPECT_EQ(button->GetFetchChecks(), CPicButtonUI::kMaxChecks);
    Paint();
    EXPECT_FALSE(button->IsPrepared());
}

// The fetch runs on a thread of its own: a fetcher that throws must end neither the program nor
// leave the button waiting for a file that is not coming.
TEST_F(PicButtonTest, AFetchThatThrowsIsReportedAndEndsTheFetch) {
    testsupport::RecordingReporter reporter;
    CPicButtonUI::SetThumbFetcher(
        [](const std::string&, const std::string&) { throw std::runtime_error("no session"); });
    // With 10 seconds between checks, a fetch that went on waiting would not end in time by
    // chance; the count of 0 shows that no check was made.
    CPicButtonUI* button = AddButton(10s);
    // Capturing starts before the paint that starts the fetch, and keeps the expected error out of
    // the test output.
    testing::internal::CaptureStderr();
    Paint();
    ASSERT_TRUE(reporter.WaitFor(1));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(uitest::RunUntil([&] { return button->IsFetchDone(); }));
    EXPECT_EQ(button->GetFetchChecks(), 0);
    EXPECT_EQ(reporter.Reports()[0].doing, "fetching the thumbnail of file 42");
    EXPECT_EQ(reporter.Reports()[0].reason, "no session");
    Paint();
    EXPECT_FALSE(button->IsPrepared());
}

TEST_F(PicButtonTest, DestroyingTheButtonMidFetchStopsWaiting) {
    CPicButtonUI::SetThumbFetcher([](const std::string&, const std::string&) {});
    CPicButtonUI* button = AddButton(10s);
    Paint();
    // One check has been counted, so the button is now waiting out its 10 seconds. Removing it has
    // to return in under 5.
    ASSERT_TRUE(uitest::RunUntil([&] { return button->GetFetchChecks() >= 1; }));
    const auto start = std::chrono::steady_clock::now();
    static_cast<CContainerUI*>(window->Find(L"host"))->Remove(button);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "the wait is cut short, not served";
    // A file arriving after the button is gone touches nothing.
    QImage(8, 8, QImage::Format_ARGB32).save(thumb);
    uitest::Pump();
}

}  // namespace
