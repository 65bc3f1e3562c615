/*
 * Checks the file choosers by working the real dialogs: titles, filters, start folder and the
 * returned paths. A chooser blocks until its dialog closes, so each test arms WhenDialogOpens
 * first and then makes the call, and the dialog checks run inside that call.
 */
#include "platform/desktop/file_dialogs.h"

#include "file_dialog_answer.h"
#include "platform/platform_test_support.h"
#include "qt_application.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fstream>

namespace {

using platform_test::TempFolder;
using platform_test::WhenDialogOpens;

TEST(FileFilters, KeepTheirLabelsAndMatchEveryFileOnLinux) {
    // The label stays as it is, but *.* turns into *, since on Linux the former would miss names
    // without a dot.
    EXPECT_EQ(platform::QtNameFilter({"所有文件(*.*)", "*.*"}), "所有文件(*.*) (*)");
    const auto photo = platform::SavePhotoFilters("jpg", ".jpg");
    ASSERT_EQ(photo.size(), 2);
    EXPECT_EQ(photo[0].label, "jpg文件(*.jpg)");
    EXPECT_EQ(photo[0].pattern, "*.jpg");
    EXPECT_EQ(photo[1].label, "所有文件(*.*)");
    EXPECT_EQ(photo[1].pattern, "*.*");
}

class FileDialogs : public ::testing::Test, private WithQtApplication {
protected:
    // The current folder belongs to the whole process, so the old one is saved here and put back
    // by the destructor.
    FileDialogs() {
        previous_ = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(folder_.path().string()));
        for (const char* name : {"a.txt", "noext"}) std::ofstream(folder_.path() / name) << "x";
    }
    ~FileDialogs() override { QDir::setCurrent(previous_); }
    QString InFolder(const char* name) const { return QString::fromStdString((folder_.path() / name).string()); }

    TempFolder folder_;
    QString previous_;
};

TEST_F(FileDialogs, UploadChooserTakesSeveralExistingFilesFromTheCurrentFolder) {
    WhenDialogOpens([this](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "上传文件到");
        EXPECT_EQ(dialog->nameFilters(), QStringList{"所有文件(*.*) (*)"});
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        // InFolder("") ends with a slash, which absolutePath() does not have, hence the cut of one
        // character.
        EXPECT_EQ(dialog->directory().absolutePath(), InFolder("").chopped(1));
        dialog->selectFile("noext");
        // QFileDialog makes accept() protected; through the base class it is public, and the
        // virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(platform::ChooseFilesToUpload(nullptr), QStringList{InFolder("noext")});
}

TEST_F(FileDialogs, PhotoSaveChooserProposesTheNameWithItsTypeInTheGivenFolder) {
    std::filesystem::create_directory(folder_.path() / "下载");
    // A name that is a path never takes the dialog out of the folder.
    const struct {
        const char* name;
        const char* proposed;
    } cases[] = {
        {"海边.jpg", "下载/海边.jpg"},
        {"../../海边.jpg", "下载/海边.jpg"},
        {"/home/u/.config/autostart/x.jpg", "下载/x.jpg"},
    };
    for (const auto& c : cases) {
        // Armed anew for each case, because the poller stops after the first dialog it finds.
        WhenDialogOpens([this](QFileDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "保存文件到");
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(dialog->nameFilters(), (QStringList{"jpg文件(*.jpg) (*.jpg)", "所有文件(*.*) (*)"}));
            EXPECT_EQ(dialog->directory().absolutePath(), InFolder("下载"));
            // Accepted untouched, so the returned path is the proposal itself: ../../海边.jpg has
            // lost its folders and lands in 下载.
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(platform::ChoosePhotoSavePath(nullptr, "jpg", c.name, InFolder("下载")), InFolder(c.proposed))
            << c.name;
    }
}

TEST_F(FileDialogs, FolderChooserOpensInTheCurrentFolderAndEndsTheChoiceWithASlash) {
    std::filesystem::create_directories(folder_.path() / "下载" / "照片 📷");
    WhenDialogOpens([this](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "请选择文件夹");
        EXPECT_EQ(dialog->directory().absolutePath(), InFolder("下载"));
        dialog->selectFile(InFolder("下载/照片 📷"));
        static_cast<QDialog*>(dialog)->accept();
    });
    // The start folder is given with a slash at its end and the answer must carry one too, while
    // the dialog itself reports neither.
    EXPECT_EQ(platform::ChooseDownloadFolder(nullptr, InFolder("下载/")), InFolder("下载/照片 📷") + "/");
}

TEST_F(FileDialogs, CancelledChoosersGiveNothing) {
    // One poller for each of the three choosers; rejecting closes the dialog, so the remaining
    // pollers wait for the next.
    for (int i = 0; i < 3; ++i) WhenDialogOpens([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_TRUE(platform::ChooseFilesToUpload(nullptr).isEmpty());
    EXPECT_TRUE(platform::ChoosePhotoSavePath(nullptr, "png", "a.png", InFolder("")).isEmpty());
    EXPECT_TRUE(platform::ChooseDownloadFolder(nullptr, {}).isEmpty());
}

}  // namespace
