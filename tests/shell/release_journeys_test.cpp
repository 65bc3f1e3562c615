// A user's way through the real program on a private X server, driven by xdotool against a real
// marlet-server: signing up, uploading by dropping files on the floating window, an upload that
// outlives a killed program, choosing the download folder, logging out and exiting. What the
// server holds is read back with marlet-cli. Screenshots go to build/test/screens/journey_release_*.
#include "client/local_paths.h"
#include "client/md5.h"
#include "client/text_encoding.h"
#include "file_drag_source.h"
#include "program_journey_support.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "transfer/task_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

namespace {

using namespace programtest;

[[maybe_unused]] const bool kStartedBeforeMain = uitest::XServer().Ready();

const QString kProgramCli = QStringLiteral(MARLET_BINARY_DIR "/transfer/marlet-cli");
const QString kRegisterTitle = QStringLiteral("reg");
const QString kNoticeTitle = QStringLiteral("Common_Msg_Dlg");
const QString kFloatTitle = QStringLiteral("float_window");
const QString kSettingsTitle = QStringLiteral("MySettings");
const QString kFolderChooserTitle = QStringLiteral(u"请选择文件夹");
const std::wstring kRegisterSkin = L"reg.xml";
const std::wstring kSettingsSkin = L"MySettingDialog.xml";
// The floating window's band right of its logo takes drops.
const QPoint kFloatBand(60, 18);
// An upload that takes about 15 s under the speed limit of the slow uploads.
constexpr std::size_t kSlowUploadBytes = 3 * 1024 * 1024;
// The main window's pages and its transfer page; the lists of that page.
constexpr ShownTab kTransferTab{L"frameswitch", 3};
constexpr wchar_t kUploadingList[] = L"TRANSTreeItem_upload";
constexpr wchar_t kFinishedList[] = L"TRANSTreeItem_finished";
// The settings dialog's tab layout and its download page.
constexpr ShownTab kDownloadTab{L"settingswitch", 1};

std::string RandomBytes(std::size_t size) {
    std::mt19937 generator(static_cast<unsigned>(size));
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
}

void WriteWholeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ServerFile {
    std::string id;
    long long size = 0;
};

class ReleaseJourney : public ProgramJourney {
protected:
    // Runs marlet-cli as the demo user on a home of its own; its output, empty when it failed.
    QString Cli(const QStringList& command) {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::SeparateChannels);
        cli.start(kProgramCli, QStringList{QStringLiteral("--server"), QString::fromStdString(m_server->baseUrl()),
                                           QStringLiteral("--home"), Path(m_home / "cli"), QStringLiteral("--user"),
                                           kDemoAccount, QStringLiteral("--password"), kDemoPassword} +
                                   command);
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) return {};
        return QString::fromUtf8(cli.readAllStandardOutput());
    }

    // The files of the demo user's top folder by name, as the server lists them.
    std::map<std::string, ServerFile> ServerFiles() {
        std::map<std::string, ServerFile> files;
        for (const QString& line : Cli({QStringLiteral("ls")}).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() == 4 && fields[1] == QLatin1String("f"))
                files[fields[3].toStdString()] = {fields[0].toStdString(), fields[2].toLongLong()};
        }
        return files;
    }

    bool ServerHolds(const std::string& name, std::size_t size) {
        const auto files = ServerFiles();
        const auto found = files.find(name);
        return found != files.end() && found->second.size == static_cast<long long>(size);
    }

    // The server's copy of a file of the top folder, downloaded by marlet-cli.
    std::string ServerCopy(const std::string& name) {
        const auto files = ServerFiles();
        const auto found = files.find(name);
        if (found == files.end()) return {};
        const std::filesystem::path copy = m_home / "server-copy.bin";
        std::filesystem::remove(copy);
        Cli({QStringLiteral("download"), QString::fromStdString(found->second.id), Path(copy)});
        return ReadWholeFile(copy);
    }

    // A file of the user's own to upload, in a folder outside the program's.
    std::filesystem::path UserFile(const std::string& name, const std::string& content) {
        const std::filesystem::path folder = m_home / "Documents";
        std::filesystem::create_directories(folder);
        WriteWholeFile(folder / name, content);
        return folder / name;
    }

    // Where the program keeps the demo user's settings and tasks, worked out as it does.
    std::filesystem::path DemoUserFolder() {
        qputenv("MARLET_HOME", Path(m_home).toUtf8());
        LocalPaths::InitAtStart();
        LocalPaths::SetCurrentAccount(AnsiToWide(kDemoAccount));
        LocalPaths::OnLoginSucceeded();
        const std::filesystem::path folder = WideToAnsi(LocalPaths::GetUserFolder());
        LocalPaths::OnLogoutSucceeded();
        return folder;
    }

    CSettingsFile DemoUserSettings() { return CSettingsFile((DemoUserFolder() / "config.ini").string()); }

    // The program's saved transfer tasks of the demo user (its task database, found by name).
    std::vector<TaskRow> SavedTasks(bool completed) {
        const std::string name = Md5Hex(kDemoAccount) + ".db";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home)) {
            if (entry.path().filename() != name || entry.path().string().find("/server/") != std::string::npos)
                continue;
            CTaskStore store(entry.path().string());
            return completed ? store.LoadCompleted() : store.LoadUnfinished();
        }
        return {};
    }

    // Starts the program with an upload speed limit the user set earlier, signs in, drops the file
    // on the floating window and waits until part of it is sent; the main window.
    std::optional<QRect> StartSlowUpload(const std::filesystem::path& file) {
        constexpr int kUploadKilobytesPerSecond = 200;
        EXPECT_TRUE(settings::WriteCommonSettings(DemoUserSettings(), {kUploadKilobytesPerSecond, 0, 3}));
        const std::optional<QRect> main = StartAndSignIn();
        const std::optional<QRect> floating = WaitForWindow(kFloatTitle);
        if (!main || !floating) return std::nullopt;
        FileDragSource source({Url(file)});
        if (source.DragTo(floating->topLeft() + kFloatBand) != Qt::CopyAction) return std::nullopt;
        int savedPercentage = 0;
        const bool underWay = uitest::RunUntil(
            [&] {
                const std::vector<TaskRow> unfinished = SavedTasks(false);
                savedPercentage = unfinished.size() == 1 ? unfinished[0].percentage : 0;
                return savedPercentage >= 10;
            },
            60000);
        EXPECT_TRUE(underWay) << "the upload made no saved progress";
        EXPECT_LT(savedPercentage, 100) << "the upload ended before it could be cut short";
        return underWay ? main : std::nullopt;
    }

    // Opens one list of the transfer page (a node of its tree) and pictures the main window.
    void ShowTransferList(const QRect& main, const wchar_t* treeNode, const char* screenshot) {
        ASSERT_TRUE(uitest::ClickAt(InMain(main, L"mytransstatus")));
        ASSERT_TRUE(uitest::ClickAt(main.topLeft() + ControlCentre(kMainSkin, treeNode, main.size(), kTransferTab)));
        uitest::Pump(20);
        Screenshot(main, screenshot);
    }

    static QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
    static QUrl Url(const std::filesystem::path& path) { return QUrl::fromLocalFile(Path(path)); }
};

TEST_F(ReleaseJourney, SignUpInTheRegistrationDialogThenSignInWithTheNewAccount) {
    constexpr char kAccount[] = "newcomer@marlet.local";
    constexpr char kPassword[] = "first-steps-2026";
    m_program = Start();
    std::optional<QRect> login = WaitForWindow(kLoginTitle);
    ASSERT_TRUE(login.has_value());
    ASSERT_TRUE(uitest::ClickAt(login->topLeft() + ControlCentre(kLoginSkin, L"regBtn", login->size())));

    const std::optional<QRect> reg = WaitForWindow(kRegisterTitle);
    ASSERT_TRUE(reg.has_value());
    const auto inReg = [&](const wchar_t* control) {
        return reg->topLeft() + ControlCentre(kRegisterSkin, control, reg->size());
    };
    TypeInto(inReg(L"accountEdit"), kAccount);
    TypeInto(inReg(L"pwdEdit"), kPassword);
    TypeInto(inReg(L"confirmPwdEdit"), kPassword);
    Screenshot(*reg, "journey_release_signup_typed.png");
    ASSERT_TRUE(uitest::ClickAt(inReg(L"regBtn")));
    ASSERT_TRUE(WaitUntilGone(kRegisterTitle)) << "the registration was not accepted";
    const std::optional<QRect> notice = WaitForWindow(kNoticeTitle);
    ASSERT_TRUE(notice.has_value()) << "no word of the new account";
    Screenshot(*notice, "journey_release_signup_notice.png");
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(kNoticeTitle));

    login = WaitForWindow(kLoginTitle);
    ASSERT_TRUE(login.has_value());
    const std::optional<QRect> main = SignInAs(*login, kAccount, kPassword, "journey_release_signin_typed.png");
    ASSERT_TRUE(main.has_value()) << "the new account does not sign in";
    // The space bar's answer and the welcome line's slide.
    uitest::RunUntil([] { return false; }, 2500);
    Screenshot(*main, "journey_release_new_account_main.png");
}

TEST_F(ReleaseJourney, ThreeFilesDroppedOnTheFloatingWindowAreUploaded) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    const std::optional<QRect> floating = WaitForWindow(kFloatTitle);
    ASSERT_TRUE(floating.has_value());

    std::map<std::string, std::string> contents;
    QList<QUrl> dragged;
    for (const auto& [name, size] :
         {std::pair{"journey notes.txt", 20000}, {"journey photo.png", 150000}, {"journey archive.zip", 400000}}) {
        contents[name] = RandomBytes(size);
        dragged << Url(UserFile(name, contents[name]));
    }
    FileDragSource source(dragged);
    EXPECT_EQ(source.DragTo(floating->topLeft() + kFloatBand), Qt::CopyAction);

    for (const auto& [name, content] : contents)
        EXPECT_TRUE(uitest::RunUntil([&] { return ServerHolds(name, content.size()); }, 60000)) << name;
    EXPECT_TRUE(uitest::RunUntil([&] { return SavedTasks(true).size() == contents.size(); }, 30000));
    ShowTransferList(*main, kFinishedList, "journey_release_dropped_uploads.png");
    for (const auto& [name, content] : contents) EXPECT_EQ(ServerCopy(name), content) << name;
}

TEST_F(ReleaseJourney, AnUploadCutShortByAKilledProgramResumesAtTheNextStart) {
    constexpr char kName[] = "journey film.mp4";
    const std::string content = RandomBytes(kSlowUploadBytes);
    std::optional<QRect> main = StartSlowUpload(UserFile(kName, content));
    ASSERT_TRUE(main.has_value());
    ShowTransferList(*main, kUploadingList, "journey_release_upload_before_kill.png");
    m_program->Signal(SIGKILL);
    m_program.reset();
    ASSERT_FALSE(ServerHolds(kName, content.size()));
    const std::vector<TaskRow> cut = SavedTasks(false);
    ASSERT_EQ(cut.size(), 1u);

    main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    ShowTransferList(*main, kUploadingList, "journey_release_upload_resumed.png");
    // The progress saved on the way (once a second) never falls back: the upload goes on from
    // where the server's copy ends rather than starting over.
    int lowest = 100;
    EXPECT_TRUE(uitest::RunUntil(
        [&] {
            for (const TaskRow& row : SavedTasks(false)) lowest = std::min(lowest, row.percentage);
            return ServerHolds(kName, content.size());
        },
        120000));
    EXPECT_GE(lowest, cut[0].percentage) << "the upload started over";
    EXPECT_TRUE(uitest::RunUntil([&] { return SavedTasks(true).size() == 1; }, 30000));
    ShowTransferList(*main, kFinishedList, "journey_release_upload_finished.png");
    EXPECT_EQ(ServerCopy(kName), content) << "the server's copy differs from the file";
}

TEST_F(ReleaseJourney, TheDownloadFolderChosenInSettingsIsKept) {
    const std::filesystem::path chosen = m_home / "Downloads from marlet";
    std::filesystem::create_directories(chosen);
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuSettingsRow);
    const std::optional<QRect> dialog = WaitForWindow(kSettingsTitle);
    ASSERT_TRUE(dialog.has_value());
    const auto inDialog = [&](const wchar_t* control) {
        return dialog->topLeft() + ControlCentre(kSettingsSkin, control, dialog->size(), kDownloadTab);
    };

    ASSERT_TRUE(uitest::ClickAt(inDialog(L"downloadSettings")));
    ASSERT_TRUE(uitest::ClickAt(inDialog(L"settings_define_dir_Op")));
    Screenshot(*dialog, "journey_release_settings_download_tab.png");
    // The button is enabled once the option's answer arrives: click until the chooser opens.
    std::optional<QRect> chooser;
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            uitest::ClickAt(inDialog(L"ButtonSelectDir"));
            return (chooser = WaitForWindow(kFolderChooserTitle, 5000)).has_value();
        },
        30000));
    // The chooser takes keys once the pointer rests over it; it opens on its file name field.
    const QPoint over = chooser->center();
    uitest::XDo({QStringLiteral("mousemove"), uitest::Num(over.x()), uitest::Num(over.y())});
    Key("ctrl+a");
    Type(chosen.string().c_str());
    Screenshot(*chooser, "journey_release_folder_chooser.png");
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(kFolderChooserTitle));
    ASSERT_TRUE(uitest::ClickAt(inDialog(L"download_ButtonApply")));

    const std::wstring expected = AnsiToWide(chosen.string()) + L"/";
    const CSettingsFile settingsFile = DemoUserSettings();
    EXPECT_TRUE(uitest::RunUntil(
        [&] { return settings::ReadDownloadSettings(settingsFile, L"").downloadDir == expected; }, 10000));
    Screenshot(*dialog, "journey_release_settings_folder_chosen.png");
    ASSERT_TRUE(uitest::ClickAt(inDialog(L"ButtonClose")));
    EXPECT_TRUE(WaitUntilGone(kSettingsTitle));
}

// Mid-way: the user logs out while an upload runs, then exits from the login dialog.
TEST_F(ReleaseJourney, LogOutDuringAnUploadThenExitKeepsTheUploadForLater) {
    const std::optional<QRect> main = StartSlowUpload(UserFile("journey backup.tar", RandomBytes(kSlowUploadBytes)));
    ASSERT_TRUE(main.has_value());
    PickFromSettingsMenu(*main, kMenuLogoutRow, "journey_release_logout_menu.png");
    const std::optional<QRect> question = WaitForWindow(kConfirmTitle);
    ASSERT_TRUE(question.has_value());
    Screenshot(*question, "journey_release_logout_question.png");
    Key("Return");
    ASSERT_TRUE(WaitUntilGone(kMainTitle));
    const std::optional<QRect> login = WaitForWindow(kLoginTitle);
    ASSERT_TRUE(login.has_value());
    Screenshot(*login, "journey_release_logged_out.png");

    ASSERT_TRUE(uitest::ClickAt(login->topLeft() + ControlCentre(kLoginSkin, L"closeBtn", login->size())));
    ASSERT_TRUE(WaitForWindow(kConfirmTitle).has_value());
    Key("Return");
    EXPECT_TRUE(m_program->EndsCleanly(30000));
    const std::vector<TaskRow> kept = SavedTasks(false);
    ASSERT_EQ(kept.size(), 1u) << "the unfinished upload was not kept";
    EXPECT_LT(kept[0].percentage, 100);
}

}  // namespace
