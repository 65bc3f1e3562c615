/*
 * Checks how tray activations translate into optional message numbers, and how two icons behave
 * when the desktop offers no notification area.
 */
#include "platform/desktop/tray_icon.h"

#include "qt_application.h"

#include <gtest/gtest.h>

#include <QIcon>

namespace {

TEST(TrayIcon, ActivationsBecomeTheTrayMessages) {
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        std::optional<unsigned> mouseMessage;
    };
    // Double click and single trigger share one number, while reasons without a counterpart give
    // nullopt rather than zero.
    const Case cases[] = {
        {QSystemTrayIcon::DoubleClick, 515u},     {QSystemTrayIcon::Trigger, 515u},
        {QSystemTrayIcon::Context, 516u},         {QSystemTrayIcon::MiddleClick, std::nullopt},
        {QSystemTrayIcon::Unknown, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::TrayMouseMessage(c.reason), c.mouseMessage) << c.reason;
}

TEST(TrayIcon, WithoutNotificationAreaTheProgramGoesOnAndSaysSoOnce) {
    EnsureQtApplication();
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "tests run without a notification area";
    platform::TrayIcon first(QIcon(), "marlet", [](unsigned, unsigned) {});
    platform::TrayIcon second(QIcon(), "marlet", [](unsigned, unsigned) {});
    // Both Show calls and the Hide fall inside the capture, and the exact comparison below lets
    // one line through for two objects, so the notice cannot be kept per icon.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(first.Show());
    EXPECT_FALSE(second.Show());
    first.Hide();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "marlet: no notification area; running without a tray icon\n");
}

}  // namespace
