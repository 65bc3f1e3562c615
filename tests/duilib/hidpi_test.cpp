// Images on a screen of ratio 2: "x.png" is drawn from "x@2x.png" when that file exists.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

using namespace DuiLib;

namespace {

// The screen's ratio is fixed when the application starts, so it is set before main.
[[maybe_unused]] const bool kRatioTwo = ::setenv("QT_SCALE_FACTOR", "2", 1) == 0;

void WriteImage(const QString& path, int side, Qt::GlobalColor color) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(path));
}

}  // namespace

TEST(HiDpi, DoubleSizedFilesAreUsedWhereTheyExist) {
    uitest::App();
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    QTemporaryDir dir;
    WriteImage(dir.filePath(QStringLiteral("icon.png")), 16, Qt::red);
    WriteImage(dir.filePath(QStringLiteral("icon@2x.png")), 32, Qt::blue);
    WriteImage(dir.filePath(QStringLiteral("plain.png")), 16, Qt::green);
    CPaintManagerUI::SetResourcePath(dir.path().toStdWString());
    CPaintManagerUI pm;
    const TImageInfo* icon = pm.GetImage(L"icon.png");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->scale, 2.0);
    EXPECT_EQ(icon->image->pixelColor(0, 0), QColor(Qt::blue));
    // Drawn at its 1x size: 16 logical pixels.
    EXPECT_EQ(CRenderEngine::GetImageSize(&pm, L"icon.png").cx, 16);
    const TImageInfo* plain = pm.GetImage(L"plain.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->scale, 1.0);
    EXPECT_EQ(plain->image->width(), 16);
}
