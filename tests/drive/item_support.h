#pragma once
// Remote items and a signed-in user's local folders for the display tests.
#include "client/local_path.h"
#include "client/local_paths.h"
#include "drive/FileInfo.h"
#include "drive/ops/LocalCopyFinder.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace drivetest {

inline std::shared_ptr<TMYFILEINFO> File(std::wstring name, std::wstring mime, std::int64_t size = 0,
                                         std::wstring modified = L"2024-05-01 10:00") {
    auto item = std::make_shared<TMYFILEINFO>();
    item->name = std::move(name);
    item->mime = std::move(mime);
    item->size = size;
    item->modified = std::move(modified);
    return item;
}

inline std::shared_ptr<TMYFILEINFO> Folder(std::wstring name, std::wstring modified = L"2024-05-01 10:00") {
    return File(std::move(name), L"directory", 0, std::move(modified));
}

// A signed-in user in an application folder of its own: download and images folders, and the
// copies its downloads wrote there (in place of the task database).
class LocalFolders {
public:
    LocalFolders() {
        qputenv("MARLET_HOME", home_.path().toUtf8());
        LocalPaths::InitAtStart();
        LocalPaths::SetCurrentAccount(L"display@marlet.test");
        LocalPaths::OnLoginSucceeded();
        downloads = LocalPaths::GetDownloadFolder();
        images = LocalPaths::GetImageCacheFolder();
    }
    ~LocalFolders() { LocalPaths::OnLogoutSucceeded(); }
    LocalFolders(const LocalFolders&) = delete;
    LocalFolders& operator=(const LocalFolders&) = delete;

    // A file of `bytes` bytes named `name` in the download folder, whoever put it there.
    std::filesystem::path Put(const std::wstring& name, std::int64_t bytes) const {
        const std::filesystem::path path = ToLocalPath(downloads) / ToLocalPath(name);
        std::ofstream(path) << std::string(static_cast<std::size_t>(bytes), 'x');
        return path;
    }
    // A completed download of `item` wrote that file.
    void Download(const TMYFILEINFO& item, const std::wstring& name, std::int64_t bytes) {
        copies.push_back({item.id, Put(name, bytes)});
    }
    LocalCopySource Copies() const {
        return [this] { return LocalCopyFinder(copies); };
    }
    static bool SavePicture(const std::wstring& path, QColor colour) {
        QImage picture(160, 120, QImage::Format_RGB32);
        picture.fill(colour);
        return picture.save(QString::fromStdWString(path), "PNG");
    }

    std::wstring downloads, images;
    std::vector<DownloadedCopy> copies;

private:
    QTemporaryDir home_;
};

// "文档" in the top-level folder: a folder, text files, a picture with its thumbnail, a document;
// "xabcx.txt" and the picture have local copies. "ab.txt" only has a stranger's file of its name
// there, and the copy of "报告.pdf" no longer has the document's size: neither is a copy.
inline std::shared_ptr<TMYFILEINFO> SampleFolder(TMYFILEINFO& root, LocalFolders& local) {
    auto folder = Folder(L"文档");
    root.Append(folder);
    auto& text = folder->Append(File(L"xabcx.txt", L"txt", 1025, L"2024-03-01 08:00"));
    folder->Append(Folder(L"照片", L"2024-01-05 09:30"));
    auto& picture = folder->Append(File(L"<b>粗体</b>.png", L"png", 1048577, L"2024-02-10 12:00"));
    auto& stranger = folder->Append(File(L"ab.txt", L"TXT", 2048, L"2023-12-24 18:45"));
    auto& document = folder->Append(File(L"报告.pdf", L"pdf", 0, L"2024-04-01 10:10"));
    text.id = 3;
    picture.id = 7;
    stranger.id = 9;
    document.id = 11;
    picture.compressAddress = L"/thumbs/2024/b-thumb.png";
    local.Download(text, L"xabcx.txt", text.size);
    local.Download(picture, L"<b>粗体<_b>.png", picture.size);  // the local name of "<b>粗体</b>.png"
    local.Put(L"ab.txt", stranger.size);
    local.Download(document, L"报告.pdf", 1);
    // The images folder names its files by item id.
    LocalFolders::SavePicture(local.images + L"7", QColor(0x4A, 0x90, 0xD9));
    return folder;
}

}  // namespace drivetest
