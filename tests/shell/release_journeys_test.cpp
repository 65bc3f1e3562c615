// A user's way through the real program on a private X server, driven by xdotool against a real
// marlet-server: signing up, uploading by dropping files on the floating window, an upload that
// outlives a killed program, opening a file of the own space, pausing a download, making,
// renaming and deleting a folder, choosing the download folder, logging out and exiting. What the
// server holds is read back with marlet-cli; what the program opens, by a stand-in opener.
// Screenshots go to build/test/screens/journey_release_*.
#include "client/local_paths.h"
#include "client/md5.h"
#include "client/text_encoding.h"
#include "drive/drive_page_journey.h"
#include "file_drag_source.h"
#include "platform/desktop/default_application_stand_in.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsSections.h"
#include "transfer/task_store.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <utility>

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
// A transfer that takes about 15 s under the speed limit of the slow transfers.
constexpr std::size_t kSlowTransferBytes = 3 * 1024 * 1024;
constexpr int kSlowKilobytesPerSecond = 200;
// The main window's pages and its transfer page; the lists of that page.
constexpr ShownTab kTransferTab{L"frameswitch", 3};
constexpr wchar_t kUploadingList[] = L"TRANSTreeItem_upload";
constexpr wchar_t kDownloadingList[] = L"TRANSTreeItem_download";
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

std::int64_t FileSize(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

struct ServerEntry {
    std::string id;
    bool folder = false;
    long long size = 0;
    bool operator==(const ServerEntry&) const = default;
};
using ServerListing = std::map<std::string, ServerEntry>;

class ReleaseJourney : public drivetest::DrivePageJourney {
protected:
    ReleaseJourney() : DrivePageJourney(1500) {}

    // The program opens files with an opener that records them instead.
    void SetUp() override {
        DrivePageJourney::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_opener.emplace(m_home / "desktop");
        m_programEnvironment = m_opener->Environment();
    }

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

    // The files and folders of one of the demo user's folders (the top one unless told) by name,
    // as the server lists them.
    ServerListing ServerEntries(const std::string& folderId = {}) {
        QStringList command{QStringLiteral("ls")};
        if (!folderId.empty()) command << QString::fromStdString(folderId);
        ServerListing entries;
        for (const QString& line : Cli(command).split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields.size() == 4)
                entries[fields[3].toStdString()] = {fields[0].toStdString(), fields[1] == QLatin1String("d"),
                                                    fields[2].toLongLong()};
        }
        return entries;
    }

    bool ServerHolds(const std::string& name, std::size_t size) {
        const auto entries = ServerEntries();
        const auto found = entries.find(name);
        return found != entries.end() && !found->second.folder && found->second.size == static_cast<long long>(size);
    }

    // The server's copy of a file of a folder (the top one unless told), downloaded by marlet-cli.
    std::string ServerCopy(const std::string& name, const std::string& folderId = {}) {
        const auto entries = ServerEntries(folderId);
        const auto found = entries.find(name);
        if (found == entries.end() || found->second.folder) return {};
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
    std::filesystem::path DemoDownloadFolder() { return DemoUserFolder() / "Download"; }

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
        EXPECT_TRUE(settings::WriteCommonSettings(DemoUserSettings(), {kSlowKilobytesPerSecond, 0, 3}));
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

    // The area of a row of the transfer page's lists (0: the first); the lists share one place.
    QRect TransferRow(const QRect& main, int row) {
        constexpr int kListHeaderHeight = 32;
        constexpr int kTaskRowHeight = 45;
        const QRect list = ControlRect(kMainSkin, L"TRANS_TreeFileList_download", main.size(), kTransferTab);
        return QRect(list.left(), list.top() + kListHeaderHeight + row * kTaskRowHeight, list.width(), kTaskRowHeight)
            .translated(main.topLeft());
    }
    QPoint InTransferPage(const QRect& main, const wchar_t* control) {
        return main.topLeft() + ControlCentre(kMainSkin, control, main.size(), kTransferTab);
    }

    static QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
    static QUrl Url(const std::filesystem::path& path) { return QUrl::fromLocalFile(Path(path)); }

    std::optional<platformtest::DefaultApplicationStandIn> m_opener;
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
    const std::string content = RandomBytes(kSlowTransferBytes);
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

TEST_F(ReleaseJourney, AFileOpenedByDoubleClickIsDownloadedWholeAndHandedToTheDesktop) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    Step(*main, "journey_release_own_space.png");
    ASSERT_TRUE(DoubleClickAt(OwnSpaceRow(*main, kDocumentsRow)));
    Step(*main, "journey_release_documents.png");

    // The folder's rows arrive from the server: double click the first until its download starts.
    const std::filesystem::path downloads = DemoDownloadFolder();
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            DoubleClickAt(OwnSpaceRow(*main, 0));
            return uitest::RunUntil(
                [&] { return std::filesystem::exists(downloads) && !std::filesystem::is_empty(downloads); }, 5000);
        },
        60000))
        << "no download started";
    QStringList opened;
    ASSERT_TRUE(uitest::RunUntil([&] { return !(opened = m_opener->Opened()).isEmpty(); }, 60000))
        << "the downloaded file was not opened";
    ShowTransferList(*main, kFinishedList, "journey_release_downloaded_and_opened.png");

    ASSERT_EQ(opened.size(), 1) << opened.join(' ').toStdString();
    const std::filesystem::path file = opened[0].toStdString();
    EXPECT_EQ(file.parent_path(), downloads);
    const ServerListing top = ServerEntries();
    const auto documents = top.find("文档");
    ASSERT_NE(documents, top.end());
    const std::string copy = ServerCopy(file.filename().string(), documents->second.id);
    EXPECT_FALSE(copy.empty()) << file << " is no file of the folder";
    EXPECT_EQ(ReadWholeFile(file), copy);
}

TEST_F(ReleaseJourney, FilesWithChineseNamesDownloadByTheToolbarAndTheMenuIntoAChineseFolder) {
    // The download item is the second of the own space's context menu.
    constexpr int kDownloadRow = 1;
    constexpr int kBesideTheName = 240;
    const std::map<std::string, std::string> files{{"报告 2026 📊.doc", RandomBytes(70000)},
                                                   {"季度 总结 2026.xlsx", RandomBytes(130000)}};
    for (const auto& [name, content] : files)
        ASSERT_FALSE(Cli({QStringLiteral("upload"), Path(UserFile(name, content))}).isEmpty()) << name;
    const std::filesystem::path downloads = DemoDownloadFolder();
    ASSERT_TRUE(std::ranges::any_of(downloads.string(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << "the download folder is meant to have a non-ASCII name: " << downloads;
    const auto downloaded = [&] {
        std::size_t whole = 0;
        for (const auto& [name, content] : files) whole += ReadWholeFile(downloads / name) == content;
        return whole;
    };

    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    FilterOwnSpace(*main, "2026");
    Step(*main, "journey_release_chinese_names.png");

    // The first row by the toolbar, the second by its context menu; a right press selects its row.
    ASSERT_TRUE(uitest::ClickAt(OwnSpaceRow(*main, 0) + QPoint(kBesideTheName, 0)));
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonDownload")));
    ASSERT_TRUE(uitest::RunUntil([&] { return downloaded() == 1; }, 60000)) << "the toolbar's download did not arrive";
    const QPoint second = OwnSpaceRow(*main, 1);
    ASSERT_TRUE(RightClickAt(second));
    Step(*main, "journey_release_chinese_names_menu.png");
    ASSERT_TRUE(uitest::ClickAt(second + QPoint(60, kMenuFirstRowCentre + kDownloadRow * kMenuRow)));
    ASSERT_TRUE(uitest::RunUntil([&] { return downloaded() == 2; }, 60000)) << "the menu's download did not arrive";
    ShowTransferList(*main, kFinishedList, "journey_release_chinese_names_downloaded.png");
    EXPECT_TRUE(m_program->Running());
}

TEST_F(ReleaseJourney, ALargeDownloadPausedAndResumedOnTheTransferPageArrivesWhole) {
    constexpr char kName[] = "journey lecture.mkv";
    const std::string content = RandomBytes(kSlowTransferBytes);
    ASSERT_FALSE(Cli({QStringLiteral("upload"), Path(UserFile(kName, content))}).isEmpty());
    EXPECT_TRUE(settings::WriteCommonSettings(DemoUserSettings(), {0, kSlowKilobytesPerSecond, 3}));
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    FilterOwnSpace(*main, "lecture");
    Step(*main, "journey_release_large_file.png");
    const std::filesystem::path downloaded = DemoDownloadFolder() / kName;
    const std::filesystem::path partial = downloaded.string() + ".tmp";
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            DoubleClickAt(OwnSpaceRow(*main, 0));
            return uitest::RunUntil([&] { return FileSize(partial) > 0; }, 5000);
        },
        60000))
        << "the download did not start";

    ShowTransferList(*main, kDownloadingList, "journey_release_download_running.png");
    const QRect row = TransferRow(*main, 0);
    const QRect stateIcon(row.topLeft() + QPoint(2 + 17, 2 + 12), QSize(16, 16));
    const QPoint pause = InTransferPage(*main, L"TRANS_ButtonPause");
    const QPoint resume = InTransferPage(*main, L"TRANS_ButtonStart");
    ASSERT_TRUE(uitest::ClickAt(row.center()));
    // The icon is seen with the pointer off its row, as it will be once the buttons are clicked.
    ASSERT_TRUE(uitest::XDo({QStringLiteral("mousemove"), uitest::Num(pause.x()), uitest::Num(pause.y())}));
    Settle();
    const QImage running = Grab(stateIcon);

    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            uitest::ClickAt(pause);
            return uitest::RunUntil([&] { return Grab(stateIcon) != running; }, 5000);
        },
        60000))
        << "the row does not show the pause";
    Screenshot(*main, "journey_release_download_paused.png");
    // Paused, the partial file holds still; bytes already on the way may land first.
    std::int64_t held = -1;
    EXPECT_TRUE(uitest::RunUntil(
        [&] {
            const std::int64_t before = FileSize(partial);
            uitest::RunUntil([] { return false; }, 3000);
            return (held = FileSize(partial)) == before;
        },
        30000))
        << "the paused download goes on";
    EXPECT_GT(held, 0);
    EXPECT_LT(held, static_cast<std::int64_t>(content.size()));
    EXPECT_FALSE(std::filesystem::exists(downloaded));

    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            uitest::ClickAt(resume);
            return uitest::RunUntil([&] { return FileSize(partial) > held || std::filesystem::exists(downloaded); },
                                    5000);
        },
        60000))
        << "the download does not go on";
    EXPECT_TRUE(uitest::RunUntil([&] { return Grab(stateIcon) == running; }, 10000)) << "the row still shows the pause";
    Screenshot(*main, "journey_release_download_resumed.png");
    // The download goes on from the bytes it holds rather than starting over.
    std::int64_t lowest = held;
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            const std::int64_t now = FileSize(partial);
            if (now >= 0) lowest = std::min(lowest, now);
            return FileSize(downloaded) == static_cast<std::int64_t>(content.size());
        },
        120000))
        << "the download did not finish";
    EXPECT_GE(lowest, held) << "the download started over";
    EXPECT_EQ(ReadWholeFile(downloaded), content);
    ShowTransferList(*main, kFinishedList, "journey_release_download_finished.png");
}

TEST_F(ReleaseJourney, AFolderIsMadeRenamedAndDeletedOnTheOwnSpacePage) {
    // The rename item is the ninth of the own space's context menu.
    constexpr int kRenameRow = 8;
    // From a point on a row's name to one in the column beside it.
    constexpr int kBesideTheName = 240;
    const ServerListing before = ServerEntries();
    const auto folderNamed = [&](const char* name) -> std::optional<std::string> {
        const ServerListing now = ServerEntries();
        const auto found = now.find(name);
        if (found == now.end() || !found->second.folder) return std::nullopt;
        return found->second.id;
    };
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    Step(*main, "journey_release_folder_start.png");

    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonNewFolder")));
    Step(*main, "journey_release_folder_new.png");
    Key("ctrl+a");
    Type("journey plans");
    Key("Return");
    std::optional<std::string> made;
    ASSERT_TRUE(uitest::RunUntil([&] { return (made = folderNamed("journey plans")).has_value(); }, 30000))
        << "the folder was not made";
    Step(*main, "journey_release_folder_made.png");

    // Filtered, the new folder is the list's one row, wherever sorting put it. It is selected by
    // a click beside its name: a click on the name of a selected row renames it.
    const QPoint row = OwnSpaceRow(*main, 0);
    const auto filterAndSelect = [&] {
        FilterOwnSpace(*main, "journey");
        uitest::ClickAt(row + QPoint(kBesideTheName, 0));
    };
    filterAndSelect();
    Step(*main, "journey_release_folder_selected.png");
    ASSERT_TRUE(RightClickAt(row));
    Step(*main, "journey_release_folder_menu.png");
    ASSERT_TRUE(uitest::ClickAt(row + QPoint(60, kMenuFirstRowCentre + kRenameRow * kMenuRow)));
    Step(*main, "journey_release_folder_renaming.png");
    Key("ctrl+a");
    Type("journey archive");
    Key("Return");
    EXPECT_TRUE(uitest::RunUntil(
        [&] { return folderNamed("journey archive") == made && !folderNamed("journey plans"); }, 30000))
        << "the folder was not renamed";
    Step(*main, "journey_release_folder_renamed.png");

    filterAndSelect();
    ASSERT_TRUE(uitest::ClickAt(InMain(*main, L"NETDISK_ButtonDelete")));
    const std::optional<QRect> question = WaitForWindow(kConfirmTitle);
    ASSERT_TRUE(question.has_value());
    Screenshot(*question, "journey_release_folder_delete_question.png");
    Key("Return");
    EXPECT_TRUE(uitest::RunUntil([&] { return ServerEntries() == before; }, 30000))
        << "the folder was not deleted, or more went with it";
    Step(*main, "journey_release_folder_deleted.png");
}

TEST_F(ReleaseJourney, TheDownloadFolderChosenInSettingsIsKept) {
    const std::optional<QRect> main = StartAndSignIn();
    ASSERT_TRUE(main.has_value());
    // The chooser opens in the folder used now, so the user names one inside it.
    const std::filesystem::path chosen = DemoDownloadFolder() / "Downloads from marlet";
    std::filesystem::create_directories(chosen);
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
    // Under load the chooser may not have the keyboard yet when it shows: the user clicks into
    // its name field first. "Choose" is enabled only once the dialog has looked the typed folder
    // up; until then Return does nothing, so type and press Return until the chooser takes it.
    const QPoint nameField(chooser->center().x(), chooser->bottom() - 54);
    bool shown = false;
    ASSERT_TRUE(uitest::RunUntil(
        [&] {
            uitest::ClickAt(nameField);
            LetRun(300);
            Key("ctrl+a");
            Type(chosen.filename().string().c_str());
            if (!std::exchange(shown, true)) Screenshot(*chooser, "journey_release_folder_chooser.png");
            Key("Return");
            return WaitUntilGone(kFolderChooserTitle, 3000);
        },
        45000));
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
    const std::optional<QRect> main = StartSlowUpload(UserFile("journey backup.tar", RandomBytes(kSlowTransferBytes)));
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
