// Journeys of the real program's transfer page and floating window on a private X server: the
// transfer tab after sign-in, and the floating window bringing the closed main window back.
// Screenshots go to build/test/screens/.
#include "program_journey_support.h"

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

const QString kFloatTitle = QStringLiteral("float_window");
// A point of the floating window's band right of its logo: it drags the window, so a double
// click there is a non-client one.
const QPoint kFloatBand(80, 18);

using TransfersProgramJourney = ProgramJourney;

TEST_F(TransfersProgramJourney, TheTransferTabShowsThePageAndTheFloatingWindowBringsTheMainWindowBack) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"mytransstatus")));
    // The space bar's answer and the welcome line's slide.
    uitest::RunUntil([] { return false; }, 2500);
    Screenshot(*main, "journey_transfer_page.png");

    const std::optional<QRect> floating = WaitForWindow(kFloatTitle);
    ASSERT_TRUE(floating.has_value());
    Screenshot(*floating, "journey_float_window.png");
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"closeBtn")));
    ASSERT_TRUE(WaitUntilGone(kMainTitle));
    EXPECT_TRUE(VisibleWindow(kFloatTitle).has_value());

    ASSERT_TRUE(DoubleClickAt(floating->topLeft() + kFloatBand));
    EXPECT_TRUE(WaitForWindow(kMainTitle).has_value());
    EXPECT_TRUE(m_program->Running());
}

}  // namespace
