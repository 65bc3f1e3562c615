/*
 * Loads SVG and bitmap files into QImages and keeps them in one map for the whole process. Get
 * looks up path and mask together, and on a miss picks a loader by the file's ending, applies the
 * mask and stores the result. There is no size limit; entries stay until Forget drops them.
 */
#include "duilib/UIImageCache.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <map>

namespace DuiLib {

namespace {

// Images are used on the UI thread only, like everything drawn.
std::map<std::pair<std::wstring, DWORD>, TImageInfo>& Cache() {
    // Map entries do not move when others are added, so a pointer from Get stays valid until
    // Forget removes its entry.
    static std::map<std::pair<std::wstring, DWORD>, TImageInfo> cache;
    return cache;
}

double ScreenRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

bool LoadSvg(const QString& path, TImageInfo& info) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return false;
    // A 16 by 16 drawing at ratio 1.5 is rendered at 24 by 24 with scale 1.5; ratios below 1 count
    // as 1.
    double scale = std::max(1.0, ScreenRatio());
    QSize size = renderer.defaultSize();
    auto image = std::make_shared<QImage>(QSize(qRound(size.width() * scale), qRound(size.height() * scale)),
                                          QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would show wherever the drawing leaves gaps.
    image->fill(Qt::transparent);
    QPainter painter(image.get());
    renderer.render(&painter);
    info.image = std::move(image);
    info.scale = scale;
    return true;
}

// "x.png" is drawn from "x@2x.png" on a screen of ratio 2 when that file exists.
bool LoadBitmap(const QString& path, TImageInfo& info) {
    auto image = std::make_shared<QImage>();
    if (ScreenRatio() >= 2.0) {
        QFileInfo file(path);
        QString doubled =
            file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
        // A doubled file that exists but cannot be read falls through to the plain one.
        if (QFileInfo::exists(doubled) && image->load(doubled)) {
            info.image = std::move(image);
            info.scale = 2.0;
            return true;
        }
    }
    if (!image->load(path)) return false;
    info.image = std::move(image);
    return true;
}

void ApplyMask(QImage& image, DWORD mask) {
    // Without premultiplied alpha, half-transparent pixels keep their true colour and can match
    // the key. The mask's top byte is ignored in the comparison.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = mask & 0x00FFFFFF;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
    }
}

}  // namespace

const TImageInfo* CImageCache::Get(const CDuiString& path, DWORD mask) {
    auto key = std::make_pair(std::wstring(path), mask);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    QString file = QString::fromStdWString(path);
    TImageInfo info;
    bool loaded =
        file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive) ? LoadSvg(file, info) : LoadBitmap(file, info);
    if (!loaded) return nullptr;
    // A mask of 0 means none; masking black takes a non-zero top byte, as in 0xFF000000.
    if (mask) ApplyMask(*info.image, mask);
    return &cache.emplace(std::move(key), std::move(info)).first->second;
}

void CImageCache::Forget(const CDuiString& path) {
    std::erase_if(Cache(), [&](const auto& entry) { return entry.first.first == path; });
}

}  // namespace DuiLib
