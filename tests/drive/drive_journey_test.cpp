// Journeys of the real program's own space and shared space pages on a private X server, signed
// in with the demo account: into a folder and back, tiles and list, the filter box. Screenshots
// go to build/test/screens/.
#include "drive_page_journey.h"

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

class DriveJourney : public drivetest::DrivePageJourney {
protected:
    DriveJourney() : DrivePageJourney(1500) {}
};

TEST_F(DriveJourney, BrowseTheOwnSpaceSwitchModesAndFilter) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    Step(*main, "drive_own_list.png");

    ASSERT_TRUE(DoubleClickAt(OwnSpaceRow(*main, kDocumentsRow)));
    Step(*main, "journey_drive_documents.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonBack")));
    Step(*main, "journey_drive_back.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_btnshowview")));
    Step(*main, "drive_own_tiles.png");
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_btnshowlist")));
    Step(*main, "journey_drive_list_again.png");

    FilterOwnSpace(*main, "readme");
    Step(*main, "journey_drive_filter.png");

    // The context menu of the one row left.
    ASSERT_TRUE(RightClickAt(OwnSpaceRow(*main, 0)));
    Step(*main, "drive_context_menu.png");
    Key("Escape");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"myshare")));
    Step(*main, "drive_shared.png");
    EXPECT_TRUE(m_program->Running());
}

}  // namespace
