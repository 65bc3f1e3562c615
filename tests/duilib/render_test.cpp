// Drawing of images, colours and text into an image, checked pixel by pixel where it matters.
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

using namespace DuiLib;

namespace {

// A 6x6 image: a 2 px red frame around a blue centre, and a magenta corner pixel for masks.
QString MakeFrameImage(const QString& folder) {
    QImage image(6, 6, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    // Both loops cover 2 and 3 only, so the frame is 2 px wide on the right and bottom as well (6
    // - 4 = 2). A corner of '2,2,2,2' therefore cuts exactly where red meets blue.
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x) image.setPixelColor(x, y, QColor(0, 0, 255));
    // Set after the fill, inside the top left 2x2 patch: one odd pixel shows whether that patch is
    // copied as it is or scaled, and a 1x1 source rectangle can pick it alone.
    image.setPixelColor(0, 0, QColor(255, 0, 255));
    QString path = folder + "/frame.png";
    image.save(path);
    return path;
}

// The constructor fills the image because a QImage made from a size starts with undefined pixels.
// White then stands for "nothing was drawn here" in the tests that compare with it.
struct Canvas {
    QImage image{60, 30, QImage::Format_ARGB32_Premultiplied};
    Canvas() { image.fill(Qt::white); }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
};

}  // namespace

TEST(Render, NinePatchKeepsCornersAndStretchesTheCentre) {
    uitest::App();
    QTemporaryDir dir;
    MakeFrameImage(dir.path());
    // The path is set on the class, not on one manager, so each test that loads files points it at
    // its own folder before drawing. The relative file='frame.png' depends on it.
    CPaintManagerUI::SetResourcePath(dir.path().toStdWString());
    CPaintManagerUI pm;
    Canvas canvas;
    {
        // The inner block ends the painter before the pixels are read and before the image it
        // paints on goes away.
        QPainter painter(&canvas.image);
        RECT rc{0, 0, 60, 30};
        EXPECT_TRUE(CRenderEngine::DrawImageString(&painter, &pm, rc, rc, L"file='frame.png' corner='2,2,2,2'"));
    }
    // On a 60 px wide target the columns split into 0..1 left, 2..57 centre and 58..59 right (60 -
    // 2 = 58). The checks sit on both sides of each border, so an error of one pixel shows.
    EXPECT_EQ(canvas.At(1, 15), QColor(255, 0, 0));  // left edge keeps 2 px
    EXPECT_EQ(canvas.At(2, 15), QColor(0, 0, 255));  // centre starts right after it
    EXPECT_EQ(canvas.At(57, 15), QColor(0, 0, 255));
    EXPECT_EQ(canvas.At(58, 15), QColor(255, 0, 0));
    // Rows follow the same rule: 0..1 are the top edge and 28..29 the bottom one (30 - 2 = 28).
    EXPECT_EQ(canvas.At(30, 1), QColor(255, 0, 0));
    EXPECT_EQ(canvas.At(30, 28), QColor(255, 0, 0));
    // A scaled corner would spread magenta beyond this pixel, which is why its neighbour at 1,1
    // must be plain red.
    EXPECT_EQ(canvas.At(0, 0), QColor(255, 0, 255));  // the corner pixel is not stretched
    EXPECT_EQ(canvas.At(1, 1), QColor(255, 0, 0));
}

TEST(Render, SourceDestMaskAndMissingFiles) {
    uitest::App();
    QTemporaryDir dir;
    MakeFrameImage(dir.path());
    CPaintManagerUI::SetResourcePath(dir.path().toStdWString());
    CPaintManagerUI pm;
    Canvas canvas;
    {
        QPainter painter(&canvas.image);
        // The control does not start at 0,0, so a dest taken as canvas coordinates instead of an
        // offset from the control would miss the pixels checked below.
        RECT rc{10, 5, 50, 25};
        // Only the centre cell, placed 4,4..8,8 inside the control.
        EXPECT_TRUE(
            CRenderEngine::DrawImageString(&painter, &pm, rc, rc, L"file='frame.png' source='2,2,4,4' dest='4,4,8,8'"));
        // The magenta corner drawn with a mask leaves the background.
        RECT corner{0, 0, 1, 1};
        // The mask is written alpha first: FF, then FF 00 FF for magenta. The source picks just
        // that pixel, so with the mask working nothing is painted, yet the call still reports
        // success.
        EXPECT_TRUE(CRenderEngine::DrawImageString(&painter, &pm, corner, corner,
                                                   L"file='frame.png' source='0,0,1,1' mask='#FFFF00FF'"));
        // A file that does not exist and an empty file name both have to be reported by the return
        // value, unlike the masked draw above.
        EXPECT_FALSE(CRenderEngine::DrawImageString(&painter, &pm, rc, rc, L"file='missing.png'"));
        EXPECT_FALSE(CRenderEngine::DrawImageString(&painter, &pm, rc, rc, L"file='' "));
    }
    // dest 4,4,8,8 from the origin 10,5 covers x 14..17 and y 9..12, as right and bottom are
    // exclusive. 14,9 and 17,12 are its outermost pixels; x 18 and x 13 lie just outside.
    EXPECT_EQ(canvas.At(14, 9), QColor(0, 0, 255));
    EXPECT_EQ(canvas.At(17, 12), QColor(0, 0, 255));
    EXPECT_EQ(canvas.At(18, 12), QColor(255, 255, 255));
    EXPECT_EQ(canvas.At(13, 9), QColor(255, 255, 255));
    EXPECT_EQ(canvas.At(0, 0), QColor(255, 255, 255));
}

TEST(Render, ProgressFillsItsShareOfTheWidth) {
    uitest::App();
    CPaintManagerUI pm;
    CProgressUI progress;
    progress.SetManager(&pm, nullptr, false);
    progress.ApplyAttributeList(L"min=\"0\" max=\"100\" value=\"25\" forecolor=\"#FF00FF00\"");
    progress.SetPos({0, 0, 60, 30});
    // 25 of 0..100 over a width of 60 gives 60 * 25 / 100 = 15.
    EXPECT_EQ(progress.GetFillRect(), (RECT{0, 0, 15, 30}));
    // Values outside min and max must not push the fill out of the control: 250 gives the full 60
    // px and -5 gives 0.
    progress.SetValue(250);
    EXPECT_EQ(progress.GetFillRect().right, 60);
    progress.SetValue(-5);
    EXPECT_EQ(progress.GetFillRect().right, 0);
    progress.SetValue(50);
    Canvas canvas;
    {
        QPainter painter(&canvas.image);
        progress.DoPaint(&painter, {0, 0, 60, 30});
    }
    // At 50 the fill is 30 px wide, so column 29 is the last green one and column 30 still shows
    // the canvas.
    EXPECT_EQ(canvas.At(29, 15), QColor(0, 255, 0));
    EXPECT_EQ(canvas.At(30, 15), QColor(255, 255, 255));
}

TEST(Render, LongTextStaysInsideItsPadding) {
    uitest::App();
    CPaintManagerUI pm;
    CLabelUI label;
    label.SetManager(&pm, nullptr, false);
    // The third padding value is the right one: 60 - 12 = 48, the first column that has to stay
    // white in the loop below.
    label.ApplyAttributeList(L"textpadding=\"2,0,12,0\" textcolor=\"#FF000000\" endellipsis=\"true\"");
    label.SetText(L"一个非常非常非常非常非常长的文件名称.docx");
    label.SetPos({0, 0, 60, 30});
    Canvas canvas;
    {
        QPainter painter(&canvas.image);
        label.DoPaint(&painter, {0, 0, 60, 30});
    }
    // Ink stays left of the right padding.
    for (int y = 0; y < 30; ++y)
        for (int x = 48; x < 60; ++x) EXPECT_EQ(canvas.At(x, y), QColor(255, 255, 255)) << x << "," << y;
    // Without this second scan a label that draws nothing at all would pass the padding check.
    bool inked = false;
    for (int y = 0; y < 30 && !inked; ++y)
        for (int x = 0; x < 60; ++x) inked = inked || canvas.At(x, y) != QColor(255, 255, 255);
    EXPECT_TRUE(inked);
}

TEST(Render, RemoteNamesInAMarkupLabelShowTheirCharacters) {
    uitest::App();
    CPaintManagerUI pm;
    // Each call builds a fresh label with markup switched on, so no text or state carries over
    // from one name to the next; only the manager is shared.
    const auto paint = [&pm](const std::wstring& text, Canvas& canvas) {
        CLabelUI label;
        label.SetManager(&pm, nullptr, false);
        label.SetShowHtml(true);
        label.ApplyAttributeList(L"textcolor=\"#FF000000\"");
        label.SetText(text);
        label.SetPos({0, 0, 60, 30});
        QPainter painter(&canvas.image);
        label.DoPaint(&painter, {0, 0, 60, 30});
    };
    // Looks for any clearly red pixel. The thresholds leave room for softened glyph edges, while
    // black text blended in grey onto white has equal channels and can't match.
    const auto reddish = [](const Canvas& canvas) {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const QColor c = canvas.At(x, y);
                if (c.red() > 128 && c.green() < 100 && c.blue() < 100) return true;
            }
        return false;
    };
    const std::wstring hostile = L"<c #FF0000>x</c>";
    Canvas unescaped;
    paint(hostile, unescaped);
    ASSERT_TRUE(reddish(unescaped));  // the check below would see markup taking effect
    // "{b}" sets no colour, so the red check says nothing about it; the width comparison is what
    // shows that its braces are drawn and not taken as markup.
    for (const std::wstring& name : {hostile, std::wstring(L"{b}")}) {
        Canvas canvas;
        paint(EscapeMarkup(name), canvas);
        EXPECT_FALSE(reddish(canvas)) << name;
        // Exactly the characters of the name: as wide as the same text drawn without markup.
        EXPECT_EQ(CRenderEngine::GetTextSize(&pm, EscapeMarkup(name), -1, DT_SINGLELINE, true).cx,
                  CRenderEngine::GetTextSize(&pm, name, -1, DT_SINGLELINE, false).cx)
            << name;
    }
}

TEST(Render, TheImageCacheSeesFilesThatAppearChangeOrGo) {
    uitest::App();
    QTemporaryDir dir;
    CPaintManagerUI::SetResourcePath(dir.path().toStdWString());
    CPaintManagerUI pm;
    const QString path = dir.filePath(QStringLiteral("thumb.png"));
    // The side length marks which version of the file was loaded. ASSERT_TRUE leaves only this
    // lambda, so after a failed save the test itself goes on.
    auto write = [&](int side) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(path));
    };
    // This miss must not be remembered: the lookup after write(4) has to find the file without a
    // RemoveImage in between.
    EXPECT_EQ(pm.GetImage(L"thumb.png"), nullptr);  // not there yet
    write(4);
    const TImageInfo* first = pm.GetImage(L"thumb.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->image->width(), 4);
    write(8);
    EXPECT_EQ(pm.GetImage(L"thumb.png")->image->width(), 4);  // remembered until forgotten
    pm.RemoveImage(L"thumb.png");
    // Forgetting the entry makes the next lookup read the file again, now 8 px wide. The pointer
    // in first is not used after the removal.
    EXPECT_EQ(pm.GetImage(L"thumb.png")->image->width(), 8);
    // The file goes first and the cache entry second, so the last lookup has neither to fall back
    // on.
    QFile::remove(path);
    pm.RemoveImage(L"thumb.png");
    EXPECT_EQ(pm.GetImage(L"thumb.png"), nullptr);
}
