// Journeys of the real program's own space and shared space pages on a private X server, signed
// in with the demo account: into a folder and back, tiles and list, the filter box. Screenshots
// go to build/test/screens/.
#include "drive_page_journey.h"

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

using drivetest::FileRowName;

bool DoubleClickAt(QPoint p) {
    return uitest::XDo({QStringLiteral("mousemove"), uitest::Num(p.x()), uitest::Num(p.y()), QStringLiteral("click"),
                        QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                        QStringLiteral("80"), QStringLiteral("1")});
}

class DriveJourney : public drivetest::DrivePageJourney {
protected:
    DriveJourney() : DrivePageJourney(1500) {}
};

TEST_F(DriveJourney, BrowseTheOwnSpaceSwitchModesAndFilter) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    Step(*main, "drive_own_list.png");

    // "文档" is the second entry of the demo account's top-level folder, after "共享资料".
    const QRect list = InMainRect(*main, L"NETDISK_TreeFileList");
    ASSERT_FALSE(list.isEmpty());
    ASSERT_TRUE(DoubleClickAt(FileRowName(list, 1)));
    Step(*main, "journey_drive_documents.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonBack")));
    Step(*main, "journey_drive_back.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_btnshowview")));
    Step(*main, "drive_own_tiles.png");
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_btnshowlist")));
    Step(*main, "journey_drive_list_again.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_edtSearchWord")));
    Type("readme");
    Key("Return");
    Step(*main, "journey_drive_filter.png");

    // The context menu of the one row left.
    const QPoint row = FileRowName(list, 0);
    ASSERT_TRUE(uitest::XDo({QStringLiteral("mousemove"), uitest::Num(row.x()), uitest::Num(row.y()),
                             QStringLiteral("click"), QStringLiteral("3")}));
    Step(*main, "drive_context_menu.png");
    Key("Escape");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"myshare")));
    Step(*main, "drive_shared.png");
    EXPECT_TRUE(m_program->Running());
}

}  // namespace
