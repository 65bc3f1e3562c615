#pragma once
// A button showing a file's thumbnail fitted into a 96 by 96 box. A thumbnail not on disk yet is
// fetched in the background; the button waits for the file and applies it on the UI thread.
#include "duilib/UIButton.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace DuiLib {

// Where a thumbnail of `image` pixels goes in the 96 by 96 box of a button of `fixedHeight`;
// empty for a picture with a side of 0.
RECT FitThumbnail(SIZE image, int fixedHeight);

class CPicButtonUI : public CButtonUI {
public:
    // Asks the service for a file's thumbnail at a local path (multibyte); returns at once.
    using ThumbFetcher = std::function<void(const std::string& fileId, const std::string& localPath)>;
    // Set once at start-up, before any button fetches.
    static void SetThumbFetcher(ThumbFetcher fetcher);

    CPicButtonUI() = default;
    ~CPicButtonUI() override;
    CPicButtonUI(const CPicButtonUI&) = delete;
    CPicButtonUI& operator=(const CPicButtonUI&) = delete;

    void SetFileId(int fileId) { m_nFileId = fileId; }
    // Checks at once whether the file can be opened; when not, the first paint fetches it.
    void SetLocalPath(const std::wstring& path);
    // How often the fetch looks for the file, at most 100 times.
    void SetCheckInterval(std::chrono::milliseconds interval) { m_checkInterval = interval; }
    bool IsPrepared() const { return m_bPrepared; }
    // Looks for the file made by the fetch so far (for status and tests).
    int GetFetchChecks() const;
    bool IsFetchDone() const;

    void PaintBkImage(HDC hDC) override;

    static constexpr int kBoxSize = 96;
    static constexpr int kMaxChecks = 100;

private:
    // Shared with the fetch thread; the thread touches nothing else of the button.
    struct FetchState {
        std::mutex mutex;
        std::condition_variable wake;
        bool cancelled = false;
        bool done = false;
        int checks = 0;
    };

    // Fits the file into the box once it can be read; true when the picture is set.
    bool Prepare();
    void StartFetch();
    static void RunFetch(const std::shared_ptr<FetchState>& state, const ThumbFetcher& fetcher,
                         const std::string& fileId, const std::string& localPath, std::chrono::milliseconds interval,
                         const std::weak_ptr<CPicButtonUI*>& button);

    std::wstring m_sLocalPath;
    int m_nFileId = 0;
    bool m_bPrepared = false;
    bool m_bNeedFetch = false;
    std::chrono::milliseconds m_checkInterval{500};
    std::shared_ptr<FetchState> m_fetchState;
    // Expires with the button: a late arrival of the file finds no button.
    std::shared_ptr<CPicButtonUI*> m_self = std::make_shared<CPicButtonUI*>(this);
    std::thread m_fetchThread;
};

}  // namespace DuiLib
