/*
 * Checks that product links come from built-in defaults until the config.ini in the folder named
 * by MARLET_HOME overrides them, with each load seeing the latest written values.
 */
#include "platform/product_links.h"
#include "platform/profile.h"

#include "platform_test_support.h"

#include <gtest/gtest.h>

namespace {

using platform_test::ScopedEnv;
using platform_test::TempFolder;

TEST(ProductLinks, DefaultsAndOverridesFromTheApplicationSettings) {
    TempFolder home;
    ScopedEnv marletHome("MARLET_HOME", home.path().string());
    const auto file = home.path() / "config.ini";

    auto links = platform::LoadProductLinks();
    EXPECT_EQ(links.webSite, platform::kDefaultWebSite);
    EXPECT_EQ(links.webPage, std::string(platform::kDefaultWebSite) + "/");
    EXPECT_EQ(links.agreementPage, std::string(platform::kDefaultWebSite) + "/agreement.html");

    // The site is written with a trailing slash, yet the agreement page has a single slash before
    // its name. An explicit PAGE, set further down, wins over the page derived from SITE.
    ASSERT_TRUE(platform::WriteProfileString(file, "WEB", "SITE", "http://127.0.0.1:9000/"));
    links = platform::LoadProductLinks();
    EXPECT_EQ(links.webPage, "http://127.0.0.1:9000/");
    EXPECT_EQ(links.agreementPage, "http://127.0.0.1:9000/agreement.html");

    ASSERT_TRUE(platform::WriteProfileString(file, "WEB", "PAGE", "http://127.0.0.1:9000/help"));
    EXPECT_EQ(platform::LoadProductLinks().webPage, "http://127.0.0.1:9000/help");
}

}  // namespace
