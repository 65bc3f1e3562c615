// The modal settings dialog over a stand-in main window, against a live marlet-server, worked
// with real clicks and keys inside its modal run.
#include "settings_test_support.h"

#include "settings/SettingsSections.h"
#include "settings/ui/SettingsDialog.h"

namespace {

using namespace settingstest;
using namespace DuiLib;
using settings_ui::CSettingsDialog;
using settings_ui::IsSettingsDialogOpen;

class SettingsDialog : public SettingsFixture {
protected:
    // Runs the dialog over the host; `drive` runs once its profile reply is in. A dialog still open
    // after a generous time is closed, so a failing test never hangs.
    bool Run(const std::function<void(CPaintManagerUI&)>& drive) {
        // Has to be set up before the dialog runs, because the modal run below returns only once
        // the dialog has closed.
        WhenWindowOpens("MySettings", [drive](CPaintManagerUI& dialog) {
            // The Apply button is enabled once the profile has been filled in, so it serves as the
            // sign that the reply has arrived.
            EXPECT_TRUE(uitest::RunUntil([&] { return FindIn(dialog, L"person_ButtonApply")->IsEnabled(); }));
            drive(dialog);
        });
        QTimer watchdog;
        // Being local, the timer ends with this call and cannot fire into a later run.
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "MySettings" && widget->isVisible())
                    CWindowHost::FromHwnd(widget)->Window()->Close(IDCANCEL);
            ADD_FAILURE() << "the dialog was still open";
        });
        watchdog.start(20000);
        return CSettingsDialog::Run(host_->GetHWND(), host_->services);
    }
};

TEST_F(SettingsDialog, HeadersRunPersonalDownloadCommonAndEscapeCloses) {
    SignIn("dialog.tabs@example.com");
    OpenHost();
    bool openWhileRunning = false;
    EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
        // Noted inside the run, since the dialog is closed again by the time Run returns.
        openWhileRunning = IsSettingsDialogOpen();
        auto* tabs = As<CTabLayoutUI>(dialog, L"settingswitch", L"TabLayout");
        // The personal tab comes last, so that index 0 is reached by a real change from 1 and not
        // just found as the starting state.
        const std::pair<const wchar_t*, int> cases[] = {
            {L"commonSettings", 2}, {L"downloadSettings", 1}, {L"personSettings", 0}};
        for (const auto& [header, tab] : cases) {
            Click(dialog, header);
            EXPECT_EQ(tabs->GetCurSel(), tab) << QString::fromWCharArray(header).toStdString();
        }
        QTest::keyClick(dialog.GetPaintWindow(), Qt::Key_Escape);
    }));
    EXPECT_TRUE(openWhileRunning);
    EXPECT_FALSE(IsSettingsDialogOpen());
}

// Pictures of the three tabs for a look: build/<dir>/test/screens/settings_dialog_*.png.
TEST_F(SettingsDialog, TabsRenderForALook) {
    SignIn("dialog.look@example.com");
    OpenHost();
    EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
        for (const wchar_t* header : {L"personSettings", L"downloadSettings", L"commonSettings"}) {
            Click(dialog, header);
            // Lets the newly chosen tab be laid out and painted before the picture is taken.
            uitest::Pump();
            const std::string name = QString::fromWCharArray(header).toStdString();
            EXPECT_TRUE(uitest::GrabToPng(dialog.GetPaintWindow(),
                                          MARLET_BINARY_DIR "/test/screens/settings_dialog_" + name + ".png"));
        }
        Click(dialog, L"ButtonClose");
    }));
}

TEST_F(SettingsDialog, LoadsWithTheProfileAndOkAppliesThenCloses) {
    SignIn("dialog.ok@example.com");
    // Stored before the dialog opens, which reads the file on opening. The three values differ, so
    // a mix-up between the fields would show.
    settings::WriteCommonSettings(UserFile(), {5, 7, 3});
    MarletClient::UpdateUsrProfile("阿明", "0", "2001-02-03", "intro", nullptr, nullptr);
    SettingsHost& host = OpenHost();
    EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
        EXPECT_EQ(TextOf(dialog, L"settings_nickname"), L"阿明");
        // Gender "0" is the dialog's second item, which reads "男".
        EXPECT_EQ(As<CComboUI>(dialog, L"settings_sex_combo", L"Combo")->GetCurSel(), 1);
        EXPECT_EQ(TextOf(dialog, L"settings_sex_edit"), L"男");
        EXPECT_EQ(TextOf(dialog, L"settings_upload_v"), L"5");
        EXPECT_EQ(TextOf(dialog, L"settings_download_v"), L"7");
        EXPECT_EQ(TextOf(dialog, L"settings_retry_count_edit"), L"3");
        EXPECT_TRUE(IsSelected(dialog, L"settings_default_dir_Op"));

        Click(dialog, L"commonSettings");
        Type(dialog, L"settings_download_v", "128");
        // This OK belongs to the common tab. It must both store the limit, 128 in place of 7, and
        // end the run.
        Click(dialog, L"common_ButtonOK");
    }));
    EXPECT_EQ(settings::ReadCommonSettings(UserFile()).maxDownloadSpeed, 128);
    EXPECT_FALSE(IsSettingsDialogOpen());

    // The gender round trip: choosing the first item ("女") sends "1"; the notice comes after the close.
    EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
        As<CComboUI>(dialog, L"settings_sex_combo", L"Combo")->SelectItem(0);
        EXPECT_EQ(TextOf(dialog, L"settings_sex_edit"), L"女");
        Click(dialog, L"person_ButtonOK");
    }));
    // The update is answered only after the dialog has closed, so the notice has to be waited for.
    // Once it is there, the changed gender can be read from the server.
    ASSERT_TRUE(uitest::RunUntil([&] { return !host.notices.empty(); }));
    EXPECT_EQ(host.notices[0], std::make_pair(1, std::wstring(L"修改用户个人信息成功")));
    EXPECT_EQ(Profile()["gender"].asString(), "1");
}

TEST_F(SettingsDialog, CancelAndCloseSaveNothing) {
    SignIn("dialog.cancel@example.com");
    OpenHost();
    // Each way of closing gets a dialog of its own.
    for (const wchar_t* closer : {L"common_ButtonCancel", L"ButtonClose"}) {
        EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
            Click(dialog, L"commonSettings");
            Type(dialog, L"settings_upload_v", "42");
            Click(dialog, closer);
        }));
        // The default "none" comes back only if the key was never written. A typed read would give
        // 0 and could not tell that from a stored 0.
        EXPECT_EQ(UserFile().ReadString(L"COMMON_SETTINGS", L"MAX_UPLOAD_V", L"none"), L"none");
    }
}

TEST_F(SettingsDialog, FocusOnTheDefaultOptionShowsTheDefaultFolder) {
    SignIn("dialog.focus@example.com");
    const std::wstring defaultFolder = LocalPaths::MakeDefaultDownloadFolder();
    OpenHost();
    EXPECT_TRUE(Run([&](CPaintManagerUI& dialog) {
        Click(dialog, L"downloadSettings");
        Click(dialog, L"settings_define_dir_Op");
        // Puts a different folder in the field first, so the check below cannot pass on text that
        // was there from the start.
        Type(dialog, L"settings_download_dir", "/tmp/");
        Click(dialog, L"settings_default_dir_Op");
        EXPECT_EQ(TextOf(dialog, L"settings_download_dir"), defaultFolder);
        Click(dialog, L"download_ButtonCancel");
    }));
}

// Holds the profile requests back, so a test can answer them when it likes.
struct HeldRequests : settings_ui::ISettingsServices {
    // Keeps the reply instead of running it, so the dialog stays in its waiting state until a test
    // answers.
    void RequestProfile(UiReply reply) override { held.push_back(std::move(reply)); }
    void RequestProfileUpdate(const settings_ui::ProfileFields&, UiReply) override {}
    void PostNotice(int kind, const std::wstring& text) override { notices.emplace_back(kind, text); }
    void AnswerAll(const char* nickname) {
        for (UiReply& waiting : held) {
            Json::Value reply;
            reply["code"] = 0;
            reply["nickname"] = nickname;
            // Running a reply uses it up, hence the move, and the list is cleared afterwards so
            // that none is run twice.
            std::move(waiting).Run(reply);
        }
        held.clear();
    }
    std::vector<UiReply> held;
    std::vector<std::pair<int, std::wstring>> notices;
};

// A profile reply that arrives after its dialog is gone finds nothing to fill, also when another
// dialog is open by then.
TEST_F(SettingsDialog, AProfileReplyAfterTheCloseIsDropped) {
    SignIn("dialog.late@example.com");
    OpenHost();
    HeldRequests services;
    // The fixture's own Run would not do here: it waits for the Apply button, which stays disabled
    // while the reply is held back.
    WhenWindowOpens("MySettings", [](CPaintManagerUI& dialog) { Click(dialog, L"ButtonClose"); });
    EXPECT_TRUE(CSettingsDialog::Run(host_->GetHWND(), services));
    ASSERT_EQ(services.held.size(), 1U);
    // Taken out of the list, so that AnswerAll later reaches only the request of the second
    // dialog.
    UiReply late = std::move(services.held.front());
    services.held.clear();

    std::wstring shown;
    WhenWindowOpens("MySettings", [&](CPaintManagerUI& dialog) {
        Json::Value reply;
        reply["nickname"] = "late";
        // The reply belongs to the first dialog, which is gone, and runs while the second is open
        // and still waiting for its own.
        std::move(late).Run(reply);
        uitest::Pump();
        // Copied out because the dialog and its controls are gone once the run ends.
        shown = TextOf(dialog, L"settings_nickname");
        // Still disabled: the late reply must not pass for the one this dialog is waiting for.
        EXPECT_FALSE(FindIn(dialog, L"person_ButtonApply")->IsEnabled());
        // The dialog's own reply must still work after the late one was dropped.
        services.AnswerAll("current");
        EXPECT_EQ(TextOf(dialog, L"settings_nickname"), L"current");
        EXPECT_TRUE(FindIn(dialog, L"person_ButtonApply")->IsEnabled());
        Click(dialog, L"ButtonClose");
    });
    EXPECT_TRUE(CSettingsDialog::Run(host_->GetHWND(), services));
    EXPECT_EQ(shown, L"");
    EXPECT_TRUE(services.notices.empty());
}

}  // namespace
