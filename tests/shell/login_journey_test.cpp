// Journeys of the real program on a private X server, driven by xdotool at screen coordinates:
// sign in by typing into the login dialog, a second start bringing the hidden window back,
// logging out through the settings menu, and exiting. Screenshots go to build/test/screens/.
#include "program_journey_support.h"

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

using LoginJourney = ProgramJourney;

TEST_F(LoginJourney, SignInShowsTheMainWindowAndExitFromTheMenuEndsTheProgram) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    // The welcome line slides in.
    uitest::RunUntil([] { return false; }, 2500);
    Screenshot(*main, "journey_main_window.png");

    PickFromSettingsMenu(*main, kMenuExitRow, "journey_settings_menu.png");
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

TEST_F(LoginJourney, ASecondStartBringsTheHiddenMainWindowBack) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"closeBtn")));
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("marlet")));

    auto second = Start();
    EXPECT_TRUE(second->EndsCleanly(30000));
    EXPECT_TRUE(WaitForWindow(QStringLiteral("marlet")).has_value());
    EXPECT_TRUE(m_program->Running());
}

TEST_F(LoginJourney, LogOutThroughTheSettingsMenuThenExitFromTheLoginDialog) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuLogoutRow);
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("marlet")));
    const std::optional<QRect> login = WaitForWindow(kLoginTitle);
    ASSERT_TRUE(login.has_value());

    // The login dialog's close button is the way out once signed out.
    ASSERT_TRUE(uitest::ClickAt(login->topLeft() + ControlCentre(kLoginSkin, L"closeBtn", login->size())));
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

// Mid-way: the program is told to end while its exit question waits for an answer.
TEST_F(LoginJourney, SigtermWhileTheExitQuestionIsOpenEndsCleanly) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuExitRow);
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    m_program->Signal(SIGTERM);
    EXPECT_TRUE(m_program->EndsCleanly(30000));
}

}  // namespace
