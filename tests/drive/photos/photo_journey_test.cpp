// Journeys of the real program's photo page on a private X server, signed in with the demo
// account: by date, by tag, a photo tagged through the tag chooser and a tag named in place.
// Screenshots go to build/test/screens/.
#include "drive/drive_page_journey.h"

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

using drivetest::kTreeInsetTop;
using drivetest::RowCentre;

// The tag chooser's rows are as high as tree nodes.
constexpr int kChooserInsetTop = 4;

class PhotoJourney : public drivetest::DrivePageJourney {
protected:
    PhotoJourney() : DrivePageJourney(2000) {}
    // A control of the photo page: the pages share one area, and a hidden page has no layout in
    // the main window's skin, so the page's own skin is laid out in the own space page's area.
    QRect InPhotoPage(const QRect& main, const wchar_t* control) {
        const QRect page = InMainRect(main, L"myNetDisk");
        return ControlRect(L"myPhotoDisk.xml", control, page.size()).translated(page.topLeft());
    }
    // The new-tag button: in tag style the used-space area grows upwards by the tag buttons' row,
    // which the fresh skin hides; the button is the row's first, behind its inset.
    QPoint NewTagButton(const QRect& main) {
        const QRect space = InPhotoPage(main, L"PHOTODISK_DiskSpaceLayout");
        return {space.left() + kTagRowInsetLeft + kTagButtonWidth / 2, space.top() - kTagRowHeight / 2};
    }
    static constexpr int kTagRowHeight = 28;
    static constexpr int kTagRowInsetLeft = 8;
    static constexpr int kTagButtonWidth = 84;
};

TEST_F(PhotoJourney, BrowseByDateAndByTagAndTagAPhotoThroughTheChooser) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"myphoto")));
    Step(*main, "journey_photos_by_date.png");
    ASSERT_TRUE(uitest::ClickAt(InPhotoPage(*main, L"PHOTODISK_btnshowview").center()));
    Step(*main, "photo_journey_by_date_tiles.png");

    ASSERT_TRUE(uitest::ClickAt(InPhotoPage(*main, L"PHOTODISK_tree_style_dir").center()));
    Step(*main, "photo_journey_by_tag.png");
    // Under the album: 未分组, 家人, 旅行.
    const QRect tree = InPhotoPage(*main, L"PHOTODISK_dirtree");
    ASSERT_TRUE(uitest::ClickAt(RowCentre(tree, kTreeInsetTop, 2)));
    Step(*main, "journey_photos_family.png");

    // The tiles fill the list switch (their own page of it has no layout in a fresh skin).
    const QRect tiles = InPhotoPage(*main, L"PHOTODISK_FileListswitch");
    ASSERT_TRUE(uitest::ClickAt(tiles.topLeft() + QPoint(70, 70)));
    Step(*main, "journey_photos_selected.png");
    ASSERT_TRUE(uitest::ClickAt(InPhotoPage(*main, L"PHOTODISK_ButtonAddFile").center()));
    const std::optional<QRect> chooser = WaitForWindow(QStringLiteral("text_list_Dlg"));
    ASSERT_TRUE(chooser.has_value());
    Settle();
    // The chooser offers 家人 and 旅行: check 旅行.
    const QRect rows =
        ControlRect(L"text_list_Dlg.xml", L"select_list", chooser->size()).translated(chooser->topLeft());
    ASSERT_TRUE(uitest::ClickAt(RowCentre(rows, kChooserInsetTop, 1)));
    Settle();
    Screenshot(*chooser, "photo_journey_chooser.png");
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("text_list_Dlg")));
    Step(*main, "journey_photos_tagged.png");
    // The success notice is a dialog of its own: Return closes it.
    Key("Return");
    Settle();

    ASSERT_TRUE(uitest::ClickAt(RowCentre(tree, kTreeInsetTop, 3)));
    Step(*main, "photo_journey_travel_after_tagging.png");

    // A new tag: its proposed name is all selected, typing replaces it, Enter creates it.
    ASSERT_TRUE(uitest::ClickAt(NewTagButton(*main)));
    Step(*main, "photo_journey_new_tag_proposed.png");
    Type("trips");
    Key("Return");
    Step(*main, "photo_journey_new_tag_made.png");
    EXPECT_TRUE(m_program->Running());
}

}  // namespace
