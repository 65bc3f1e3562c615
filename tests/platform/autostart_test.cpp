/*
 * Checks the desktop entry that starts the program at login: where it lies, its exact text, its
 * removal and the quoting of the program path. The tests that write point XDG_CONFIG_HOME at a
 * temporary folder first, so the user's own autostart folder stays untouched.
 */
#include "platform/autostart.h"
#include "platform/file_io.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

TEST(Autostart, EntryPathFollowsXdgConfigHome) {
    struct Case {
        std::optional<std::string> configHome;
        std::string expected;
    };
    // A relative XDG_CONFIG_HOME is ignored just like an unset one, and both fall back to .config
    // below HOME.
    const Case cases[] = {
        {"/cfg", "/cfg/autostart/marlet.desktop"},
        {std::nullopt, "/h/.config/autostart/marlet.desktop"},
        {"relative", "/h/.config/autostart/marlet.desktop"},
    };
    for (const auto& c : cases) {
        ScopedEnv home("HOME", "/h"), config("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(platform::AutostartEntryPath(), c.expected);
    }
}

TEST(Autostart, WritesAPlainDesktopEntryAndRemovesIt) {
    TempFolder folder;
    ScopedEnv config("XDG_CONFIG_HOME", folder.path().string());
    const auto entry = folder.path() / "autostart" / "marlet.desktop";

    // Starting without an entry is what lets the later check prove that the write made it.
    ASSERT_FALSE(platform::HasAutostartEntry());
    ASSERT_TRUE(platform::WriteAutostartEntry("/opt/my apps/marlet"));
    EXPECT_TRUE(platform::HasAutostartEntry());
    EXPECT_EQ(platform::ReadWholeFile(entry),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Marlet\n"
              "Exec=\"/opt/my apps/marlet\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(platform::RemoveAutostartEntry());
    EXPECT_FALSE(platform::HasAutostartEntry());
    EXPECT_TRUE(platform::RemoveAutostartEntry()) << "removing an absent entry is no failure";
}

TEST(Autostart, ExecQuotesSpecialCharactersOfThePath) {
    TempFolder folder;
    ScopedEnv config("XDG_CONFIG_HOME", folder.path().string());
    struct Case {
        std::string program;
        std::string execLine;
    };
    // Two layers of escaping add up. Quoting puts a backslash before a quote, dollar, backtick or
    // backslash, and the file format then doubles each backslash, so the single one in b\c becomes
    // four. A percent sign is doubled because alone it would begin a field code.
    const Case cases[] = {
        {"/a/\"q\"/m", "Exec=\"/a/\\\\\"q\\\\\"/m\""},  // quote: \" then doubled backslash
        {"/a/$HOME/m", "Exec=\"/a/\\\\$HOME/m\""},      {"/a/100%/m", "Exec=\"/a/100%%/m\""},
        {"/a/b\\c/m", "Exec=\"/a/b\\\\\\\\c/m\""},      {"/a/`x`/m", "Exec=\"/a/\\\\`x\\\\`/m\""},
        {"/a/new\nline/m", "Exec=\"/a/new\\nline/m\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(platform::WriteAutostartEntry(c.program));
        auto content = platform::ReadWholeFile(platform::AutostartEntryPath()).value_or("");
        // The line breaks on both sides make this match the whole Exec line, not a part of it.
        EXPECT_NE(content.find("\n" + c.execLine + "\n"), std::string::npos) << content;
    }
}

}  // namespace
