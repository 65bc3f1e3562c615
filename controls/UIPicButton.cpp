/*
 * Shows a picture file as a button's background, fetching the file first if it can't be opened.
 * Painting drives it all: PaintBkImage either prepares the local file or starts one worker thread,
 * which calls the shared fetcher and then polls for the file. Worker and button share only a
 * FetchState guarded by its mutex. When the file appears, a call queued to the UI thread repaints
 * the button, and that paint runs Prepare.
 */
#include "controls/UIPicButton.h"

#include "duilib/UIParse.h"
#include "platform/failure_report.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QMetaObject>

#include <algorithm>
#include <cwchar>

namespace DuiLib {

namespace {

CPicButtonUI::ThumbFetcher& Fetcher() {
    static CPicButtonUI::ThumbFetcher fetcher;
    return fetcher;
}

bool CanOpen(const QString& path) {
    QFile file(path);
    // Opening is the test, so a file that exists but can't be read counts as missing.
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

RECT FitThumbnail(SIZE image, int fixedHeight) {
    if (image.cx <= 0 || image.cy <= 0) return {};
    int width = 0;
    int height = 0;
    if (image.cx >= image.cy) {
        // The longer side is limited to the fixed height and never enlarged. A picture of 200x100
        // with a height of 50 becomes 50x25, centred in the box.
        width = std::min(fixedHeight, static_cast<int>(image.cx));
        // The product is computed in long long, as large pictures could overflow an int.
        height = static_cast<int>(static_cast<long long>(image.cy) * width / image.cx);
    } else {
        height = std::min(fixedHeight, static_cast<int>(image.cy));
        width = static_cast<int>(static_cast<long long>(image.cx) * height / image.cy);
    }
    const int left = (CPicButtonUI::kBoxSize - width) / 2;
    const int top = (CPicButtonUI::kBoxSize - height) / 2;
    return {left, top, left + width, top + height};
}

void CPicButtonUI::SetThumbFetcher(ThumbFetcher fetcher) { Fetcher() = std::move(fetcher); }

CPicButtonUI::~CPicButtonUI() {
    if (m_fetchState) {
        // Setting the flag under the lock keeps the worker from missing the wake-up between its
        // test and its wait.
        std::lock_guard lock(m_fetchState->mutex);
        m_fetchState->cancelled = true;
    }
    if (m_fetchState) m_fetchState->wake.notify_all();
    // A joinable std::thread must not be destroyed, so this waits for the worker, including a
    // fetcher call still running.
    if (m_fetchThread.joinable()) m_fetchThread.join();
}

void CPicButtonUI::SetLocalPath(const std::wstring& path) {
    m_sLocalPath = path;
    // The next paint looks at the new path afresh.
    m_bPrepared = false;
    m_bNeedFetch = !CanOpen(QString::fromStdWString(path));
}

int CPicButtonUI::GetFetchChecks() const {
    if (!m_fetchState) return 0;
    std::lock_guard lock(m_fetchState->mutex);
    return m_fetchState->checks;
}

bool CPicButtonUI::IsFetchDone() const {
    if (!m_fetchState) return false;
    std::lock_guard lock(m_fetchState->mutex);
    return m_fetchState->done;
}

bool CPicButtonUI::Prepare() {
    const QString path = QString::fromStdWString(m_sLocalPath);
    if (!CanOpen(path)) return false;
    // For an unreadable format the size is invalid, with negative sides, and FitThumbnail turns
    // that into an empty rectangle.
    const QSize pixels = QImageReader(path).size();
    const RECT dest = FitThumbnail({pixels.width(), pixels.height()}, GetFixedHeight());
    // An undecodable picture keeps the type icon; while a fetch still runs it may yet be complete.
    if (dest.IsEmpty() && m_fetchState && !IsFetchDone()) return false;
    // This means settled, not shown: it is also set for a picture that can't be decoded, so later
    // paints don't read the file again.
    m_bPrepared = true;
    if (dest.IsEmpty()) return false;
    CDuiString image;
    image.Format(L"file=%ls dest='%d,%d,%d,%d' ", QuoteAttributeValue(m_sLocalPath).c_str(), dest.left, dest.top,
                 dest.right, dest.bottom);
    SetBkImage(image);
    return true;
}

void CPicButtonUI::PaintBkImage(HDC hDC) {
    if (!m_bPrepared && !m_sLocalPath.empty()) {
        // Once a fetch has begun, every paint only tries the file, so no second thread is started.
        if (!m_bNeedFetch || m_fetchState)
            Prepare();
        else
            StartFetch();
    }
    CButtonUI::PaintBkImage(hDC);
}

void CPicButtonUI::StartFetch() {
    m_fetchState = std::make_shared<FetchState>();
    // The service takes paths in the local multibyte encoding.
    const std::string localPath = QString::fromStdWString(m_sLocalPath).toLocal8Bit().toStdString();
    // The worker gets copies and a weak reference, never the button itself. Its copy of the
    // fetcher is unaffected by a later SetThumbFetcher.
    m_fetchThread = std::thread([state = m_fetchState, fetcher = Fetcher(), fileId = std::to_string(m_nFileId),
                                 localPath, interval = m_checkInterval, button = std::weak_ptr<CPicButtonUI*>(m_self)] {
        // A failed fetch ends like one whose file never came: the button keeps its type icon.
        if (platform::RunGuarded("fetching the thumbnail of file " + fileId,
                                 [&] { RunFetch(state, fetcher, fileId, localPath, interval, button); })) {
            // Without this a failed fetch would look as if it were still running, and Prepare
            // would keep waiting for a complete picture.
            std::lock_guard lock(state->mutex);
            state->done = true;
        }
    });
}

void CPicButtonUI::RunFetch(const std::shared_ptr<FetchState>& state, const ThumbFetcher& fetcher,
                            const std::string& fileId, const std::string& localPath, std::chrono::milliseconds interval,
                            const std::weak_ptr<CPicButtonUI*>& button) {
    if (fetcher) fetcher(fileId, localPath);
    const QString path = QString::fromLocal8Bit(localPath.c_str());
    bool arrived = false;
    std::unique_lock lock(state->mutex);
    while (!state->cancelled && state->checks < kMaxChecks) {
        ++state->checks;
        // The lock is released during the disk access, so the UI thread doesn't wait for it in
        // GetFetchChecks or the destructor.
        lock.unlock();
        arrived = QFile::exists(path);
        lock.lock();
        if (arrived) break;
        // Waits one interval between checks but returns at once when cancelled.
        state->wake.wait_for(lock, interval, [&] { return state->cancelled; });
    }
    // Set before the repaint is queued, so Prepare then takes an undecodable file as final.
    state->done = true;
    lock.unlock();
    if (!arrived) return;
    // The button lives on the UI thread: it is looked up there, where it may already be gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [button] {
            if (auto self = button.lock()) {
                (*self)->m_bNeedFetch = false;
                (*self)->Invalidate();
            }
        },
        Qt::QueuedConnection);
}

}  // namespace DuiLib
