/*
 * Exercises a link button built from skin XML: its size, the slide that brings in a new text,
 * clicks and hover limited to the text, and the context menu notification. SetUp waits until no
 * slide is running and lays the window out, so a test starts with the text at rest. Pointer tests
 * take their coordinates from GetTextArea, and the window's recorder counts the notifications that
 * arrive.
 */
#include "controls/MainBuilderCallback.h"
#include "controls/UILinkButton.h"
#include "duilib/ui_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

using namespace DuiLib;

namespace {

class LinkButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = uitest::OpenWindow(L"<VerticalLayout name='host'/>", 400, 200);
        CDialogBuilder builder;
        CMainBuilderCallback callback;
        CControlUI* built = builder.Create(
            L"<HorizontalLayout height='30'><LinkButton name='lblnotifymsg' text='欢迎使用' width='300' "
            L"textcolor='#FF1E6FD9' menu='true'/></HorizontalLayout>",
            {}, &callback, &window->GetPaintManager());
        static_cast<CContainerUI*>(window->Find(L"host"))->Add(built);
        link = static_cast<CLinkButtonUI*>(window->Find(L"lblnotifymsg"));
        uitest::RunUntil([&] { return !link->IsSliding(); });
        window->GetPaintManager().UpdateLayout();
    }
    void TearDown() override { uitest::CloseWindow(window); }

    // A point 5 pixels into the text at half its height. It is worked out on each call, so it
    // follows the text area the control has at that moment.
    QPoint InText() const {
        const RECT area = link->GetTextArea();
        return QPoint(area.left + 5, (area.top + area.bottom) / 2);
    }

    uitest::TestWindow* window = nullptr;
    CLinkButtonUI* link = nullptr;
};

TEST_F(LinkButtonTest, BuiltFromTheSkinTagAndSizedByItsFont) {
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->GetClass(), L"LinkButtonUI");
    EXPECT_EQ(link->GetInterface(L"LinkButton"), link);
    EXPECT_EQ(link->GetText(), L"欢迎使用");
    // Measured with the window's own font instead of a fixed number, because font heights differ
    // between machines.
    const int fontHeight = QFontMetrics(window->GetPaintManager().GetFont(-1)).height();
    EXPECT_EQ(link->EstimateSize({400, 200}).cy, fontHeight + 8);
    const RECT area = link->GetTextArea();
    EXPECT_GT(area.Width(), 0);
    EXPECT_LT(area.Width(), link->GetWidth()) << "the text area covers the text, not the whole control";
}

TEST_F(LinkButtonTest, NewTextSlidesInAndRestartsWhenChangedMidway) {
    link->SetText(L"第二条");
    EXPECT_TRUE(link->IsSliding());
    EXPECT_EQ(link->GetSlideOffset(), 0);
    EXPECT_EQ(link->GetText(), L"欢迎使用") << "the old text stays until the slide ends";
    // An offset of 3 or more gives the next check something to lose: a restart would put it back
    // to 0.
    ASSERT_TRUE(uitest::RunUntil([&] { return link->GetSlideOffset() >= 3; }));

    link->SetText(L"第二条");  // already on its way: no restart
    EXPECT_GE(link->GetSlideOffset(), 3);
    EXPECT_TRUE(uitest::GrabToPng(window->GetHWND(), MARLET_BINARY_DIR "/test/link_button_sliding.png"));

    // A different text in the middle of a slide does restart it, and this newest text is the one
    // left at the end.
    link->SetText(L"第三条");
    EXPECT_EQ(link->GetSlideOffset(), 0);
    ASSERT_TRUE(uitest::RunUntil([&] { return !link->IsSliding(); }));
    EXPECT_EQ(link->GetText(), L"第三条");

    link->SetText(L"第三条");
    EXPECT_FALSE(link->IsSliding()) << "the same text again starts nothing";
}

TEST_F(LinkButtonTest, ClicksOnlyOnItsText) {
    QWidget* host = window->GetHWND();
    const RECT area = link->GetTextArea();
    // 20 pixels past the end of the text. The control is 300 wide, so the point is meant to lie on
    // the control but off its text.
    uitest::Click(host, QPoint(area.right + 20, (area.top + area.bottom) / 2));
    EXPECT_EQ(window->recorder.Count(L"click", L"lblnotifymsg"), 0);
    uitest::Click(host, InText());
    EXPECT_EQ(window->recorder.Count(L"click", L"lblnotifymsg"), 1);

    link->SetFocus();
    QTest::keyClick(host, Qt::Key_Return);
    uitest::Pump();
    // The recorder is not cleared between steps, so the counts add up: one mouse click and one
    // Return make 2, and the click on the disabled link must leave it at 2.
    EXPECT_EQ(window->recorder.Count(L"click", L"lblnotifymsg"), 2);

    link->SetEnabled(false);
    uitest::Click(host, InText());
    EXPECT_EQ(window->recorder.Count(L"click", L"lblnotifymsg"), 2);
}

TEST_F(LinkButtonTest, HotUnderThePointerOverItsText) {
    QWidget* host = window->GetHWND();
    QTest::mouseMove(host, InText());
    uitest::Pump();
    EXPECT_TRUE(link->IsHot());
    EXPECT_TRUE(uitest::GrabToPng(host, MARLET_BINARY_DIR "/test/link_button_hot.png"));
    const RECT area = link->GetTextArea();
    QTest::mouseMove(host, QPoint(area.right + 20, (area.top + area.bottom) / 2));
    uitest::Pump();
    EXPECT_FALSE(link->IsHot());
}

TEST_F(LinkButtonTest, ContextMenuSendsMenuWhenEnabledBySkin) {
    TEventUI event;
    event.Type = UIEVENT_CONTEXTMENU;
    event.wParam = 7;
    event.lParam = 9;
    // The event goes straight to the control, so no pointer position is involved. The notification
    // depends on menu='true' in the XML of SetUp.
    link->DoEvent(event);
    uitest::Pump();
    ASSERT_EQ(window->recorder.Count(L"menu", L"lblnotifymsg"), 1);
}

}  // namespace
