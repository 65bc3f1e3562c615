/*
 * Draws colours, borders, images and text through a QPainter, taking fonts, images and the default
 * text colour from the paint manager. Marked-up text is parsed into runs, which LayoutHtml
 * measures and groups into lines; GetTextSize and DrawHtmlText both build on that layout, so
 * measuring and drawing agree on line breaks. Images go from a parsed description to a source and
 * a destination rectangle, which are then drawn piece by piece. Methods that change painter state
 * wrap it in save and restore, since the painter is shared with whoever draws next. A colour of 0
 * mostly means that none is set.
 */
#include "duilib/UIRender.h"

#include "duilib/UIImageDesc.h"
#include "duilib/UIManager.h"
#include "duilib/UIMarkup.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextLayout>

namespace DuiLib {

namespace {

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.Width(), rc.Height()); }

QString ToQString(const std::wstring& s) { return QString::fromStdWString(s); }

// Centre wins over right, and vertical centre over bottom, when both bits are set. Left and top
// are the fallbacks because DT_LEFT and DT_TOP are zero and cannot be tested as bits.
int AlignFlags(UINT style) {
    int flags = 0;
    if (style & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (style & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (style & DT_VCENTER)
        flags |= Qt::AlignVCenter;
    else if (style & DT_BOTTOM)
        flags |= Qt::AlignBottom;
    else
        flags |= Qt::AlignTop;
    return flags;
}

// A negative run.font selects baseFont. The run's flags only switch styles on, so a base font that
// is already bold stays bold.
QFont StyledFont(CPaintManagerUI* manager, const TMarkupRun& run, int baseFont) {
    QFont font = manager ? manager->GetFont(run.font >= 0 ? run.font : baseFont) : QFont();
    if (run.bold) font.setBold(true);
    if (run.italic) font.setItalic(true);
    if (run.underline) font.setUnderline(true);
    return font;
}

// One laid-out piece of marked-up text.
struct HtmlPiece {
    // Points into the vector given to LayoutHtml, so that vector must outlive the pieces.
    const TMarkupRun* run;
    QString text;
    QFont font;
    int width = 0;
    int height = 0;
    // Height above the baseline; DrawHtmlText uses the largest one in a line to align mixed fonts.
    int ascent = 0;
};

// Lines break only at NewLine runs; nothing wraps by width. The result holds at least one line,
// even for empty text, and a trailing NewLine leaves an empty last line.
std::vector<std::vector<HtmlPiece>> LayoutHtml(CPaintManagerUI* manager, const std::vector<TMarkupRun>& runs,
                                               int baseFont) {
    std::vector<std::vector<HtmlPiece>> lines(1);
    for (const auto& run : runs) {
        HtmlPiece piece{&run, {}, {}, 0, 0, 0};
        switch (run.kind) {
            case TMarkupRun::NewLine:
                lines.emplace_back();
                // Continues the loop over the runs, skipping the push_back below: a line break
                // leaves no piece of its own.
                continue;
            case TMarkupRun::Space:
                // Height and ascent stay 0, so a space widens the line without making it taller.
                piece.width = run.space;
                break;
            case TMarkupRun::Image: {
                SIZE sz = CRenderEngine::GetImageSize(manager, run.text);
                piece.width = sz.cx;
                piece.height = sz.cy;
                // The full height counts as ascent, making room for the image above the baseline.
                piece.ascent = sz.cy;
                break;
            }
            case TMarkupRun::Text: {
                piece.font = StyledFont(manager, run, baseFont);
                piece.text = ToQString(run.text);
                QFontMetrics fm(piece.font);
                piece.width = fm.horizontalAdvance(piece.text);
                piece.height = fm.height();
                piece.ascent = fm.ascent();
                break;
            }
        }
        lines.back().push_back(piece);
    }
    return lines;
}

}  // namespace

// QColor takes alpha last, while the packed value has it in the top byte: 0x80FF0000 is red 255
// with alpha 128.
QColor ToQColor(DWORD argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

void CRenderEngine::DrawColor(HDC hDC, const RECT& rc, DWORD color) {
    if (color == 0 || rc.IsEmpty()) return;
    hDC->fillRect(ToQRect(rc), ToQColor(color));
}

// Colours of 0 are not skipped here, so a gradient can fade to or from full transparency.
void CRenderEngine::DrawGradient(HDC hDC, const RECT& rc, DWORD color1, DWORD color2, bool vertical) {
    if (rc.IsEmpty()) return;
    QLinearGradient g(rc.left, rc.top, vertical ? rc.left : rc.right, vertical ? rc.bottom : rc.top);
    g.setColorAt(0, ToQColor(color1));
    g.setColorAt(1, ToQColor(color2));
    hDC->fillRect(ToQRect(rc), g);
}

void CRenderEngine::DrawRoundColor(HDC hDC, const RECT& rc, SIZE round, DWORD color, DWORD color2) {
    if (color == 0 || rc.IsEmpty()) return;
    hDC->save();
    hDC->setRenderHint(QPainter::Antialiasing);
    // Without this the painter's current pen would outline the shape.
    hDC->setPen(Qt::NoPen);
    if (color2) {
        QLinearGradient g(rc.left, rc.top, rc.left, rc.bottom);
        g.setColorAt(0, ToQColor(color));
        g.setColorAt(1, ToQColor(color2));
        hDC->setBrush(g);
    } else {
        hDC->setBrush(ToQColor(color));
    }
    hDC->drawRoundedRect(QRectF(rc.left, rc.top, rc.Width(), rc.Height()), round.cx, round.cy);
    hDC->restore();
}

void CRenderEngine::DrawLine(HDC hDC, const RECT& rc, int size, DWORD color) {
    if (color == 0 || size <= 0) return;
    hDC->save();
    QPen pen(ToQColor(color));
    pen.setWidth(size);
    // Flat caps end the line exactly at its end points; Qt's default square cap would extend it by
    // half the pen width.
    pen.setCapStyle(Qt::FlatCap);
    hDC->setPen(pen);
    // Odd widths sit on pixel centres so a 1 px line stays crisp.
    const double half = 0.5 * (size % 2);
    const double dx = rc.left == rc.right ? half : 0, dy = rc.top == rc.bottom ? half : 0;
    hDC->drawLine(QPointF(rc.left + dx, rc.top + dy), QPointF(rc.right + dx, rc.bottom + dy));
    hDC->restore();
}

// The border lies wholly inside rc. The side strips leave out the corners covered by the top and
// bottom strips, so a translucent colour is not blended twice there.
void CRenderEngine::DrawRect(HDC hDC, const RECT& rc, int size, DWORD color) {
    if (color == 0 || size <= 0 || rc.IsEmpty()) return;
    QColor c = ToQColor(color);
    QRect r = ToQRect(rc);
    hDC->fillRect(QRect(r.left(), r.top(), r.width(), size), c);
    // QRect::bottom() is the last row inside, hence the + 1: for rows 0 to 9 and size 2 the strip
    // starts at 8.
    hDC->fillRect(QRect(r.left(), r.bottom() + 1 - size, r.width(), size), c);
    hDC->fillRect(QRect(r.left(), r.top() + size, size, r.height() - 2 * size), c);
    hDC->fillRect(QRect(r.right() + 1 - size, r.top() + size, size, r.height() - 2 * size), c);
}

void CRenderEngine::DrawRoundRect(HDC hDC, const RECT& rc, int size, SIZE round, DWORD color) {
    if (color == 0 || size <= 0 || rc.IsEmpty()) return;
    hDC->save();
    hDC->setRenderHint(QPainter::Antialiasing);
    QPen pen(ToQColor(color));
    pen.setWidthF(size);
    hDC->setPen(pen);
    hDC->setBrush(Qt::NoBrush);
    // A pen straddles its path, so moving the path in by half the width keeps the border within
    // rc: size 2 gives an inset of 1 on each side.
    double inset = size / 2.0;
    hDC->drawRoundedRect(QRectF(rc.left + inset, rc.top + inset, rc.Width() - size, rc.Height() - size), round.cx,
                         round.cy);
    hDC->restore();
}

bool CRenderEngine::DrawImageString(HDC hDC, CPaintManagerUI* manager, const RECT& rcItem, const RECT& rcPaint,
                                    const CDuiString& image) {
    if (!manager || image.empty()) return false;
    TImageDesc desc = ParseImageDesc(image);
    if (desc.file.empty()) return false;
    const TImageInfo* info = manager->GetImage(desc.file, desc.mask);
    if (!info || !info->image) return false;
    const QImage& img = *info->image;
    RECT source = desc.source;
    if (!desc.hasSource || source.IsEmpty()) {
        // Source rectangles are in unscaled units: a 48 pixel wide image with scale 1.5 counts as
        // 32. The loop below multiplies by the scale again to address real pixels.
        source = RECT{0, 0, static_cast<int>(img.width() / info->scale), static_cast<int>(img.height() / info->scale)};
    }
    RECT dest = ImageDestRect(desc, rcItem);
    RECT visible;
    // The image exists but lies outside the area being painted, which still counts as success.
    if (!IntersectRect(&visible, dest, rcPaint)) return true;
    hDC->save();
    hDC->setClipRect(ToQRect(rcItem), Qt::IntersectClip);
    hDC->setRenderHint(QPainter::SmoothPixmapTransform);
    // Multiplies with the opacity already on the painter, so a fade inside a translucent parent
    // adds to it.
    if (desc.fade < 255) hDC->setOpacity(hDC->opacity() * desc.fade / 255.0);
    const double s = info->scale;
    for (const auto& piece : NinePatchPieces(source, dest, desc.corner, desc.hole)) {
        QRectF src(piece.source.left * s, piece.source.top * s, piece.source.Width() * s, piece.source.Height() * s);
        hDC->drawImage(QRectF(ToQRect(piece.dest)), img, src);
    }
    hDC->restore();
    return true;
}

SIZE CRenderEngine::GetImageSize(CPaintManagerUI* manager, const CDuiString& image) {
    if (!manager) return {};
    TImageDesc desc = ParseImageDesc(image);
    // The right and bottom edges are returned, not the width and height, so an offset of the
    // destination counts: 4,4,20,20 needs 20 by 20. A size given in the description also spares
    // the image lookup below.
    if (desc.hasDest && !desc.dest.IsEmpty()) return {desc.dest.right, desc.dest.bottom};
    if (desc.hasSource && !desc.source.IsEmpty()) return {desc.source.Width(), desc.source.Height()};
    const TImageInfo* info = desc.file.empty() ? nullptr : manager->GetImage(desc.file, desc.mask);
    if (!info || !info->image) return {};
    return {static_cast<int>(info->image->width() / info->scale),
            static_cast<int>(info->image->height() / info->scale)};
}

void CRenderEngine::DrawText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const CDuiString& text, DWORD color, int font,
                             UINT style) {
    QFont qfont = manager ? manager->GetFont(font) : QFont();
    QFontMetrics fm(qfont);
    QString qtext = ToQString(text);
    // Text without DT_WORDBREAK is treated as a single line even if DT_SINGLELINE is not set.
    const bool single = (style & DT_SINGLELINE) || !(style & DT_WORDBREAK);
    // Measuring returns before hDC is used, so GetTextSize can pass null. Only the right and
    // bottom edges of rc change; for wrapped text its incoming width is the wrap limit.
    if (style & DT_CALCRECT) {
        QRect bound = single ? QRect(0, 0, fm.horizontalAdvance(qtext), fm.height())
                             : fm.boundingRect(QRect(0, 0, std::max(1, rc.Width()), 100000), Qt::TextWordWrap, qtext);
        rc.right = rc.left + bound.width();
        rc.bottom = rc.top + bound.height();
        return;
    }
    if (!hDC || text.empty() || rc.IsEmpty()) return;
    hDC->save();
    hDC->setFont(qfont);
    hDC->setPen(ToQColor(color ? color : (manager ? manager->GetDefaultFontColor() : 0xFF000000)));
    QRect r = ToQRect(rc);
    hDC->setClipRect(r, Qt::IntersectClip);
    if (single) {
        // Line breaks become blanks before the text is shortened, so the ellipsis is worked out on
        // the text as drawn. Removing the carriage return leaves one blank for a CR LF pair.
        qtext.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
        if (style & DT_END_ELLIPSIS) qtext = fm.elidedText(qtext, Qt::ElideRight, r.width());
        hDC->drawText(r, AlignFlags(style) | Qt::TextSingleLine, qtext);
    } else {
        hDC->drawText(r, AlignFlags(style) | Qt::TextWordWrap, qtext);
    }
    hDC->restore();
}

SIZE CRenderEngine::GetTextSize(CPaintManagerUI* manager, const CDuiString& text, int font, UINT style, bool html) {
    if (!html) {
        // With DT_WORDBREAK in the style, text wraps only at this large width.
        RECT rc{0, 0, 9999, 9999};
        DrawText(nullptr, manager, rc, text, 0, font, style | DT_CALCRECT);
        return {rc.Width(), rc.Height()};
    }
    auto runs = ParseMarkup(text);
    SIZE total;
    for (const auto& line : LayoutHtml(manager, runs, font)) {
        // Starts from the base font's height, so an empty line still takes up room.
        int w = 0, h = QFontMetrics(manager ? manager->GetFont(font) : QFont()).height();
        for (const auto& p : line) {
            w += p.width;
            h = std::max(h, p.height);
        }
        total.cx = std::max(total.cx, w);
        total.cy += h;
    }
    return total;
}

void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* manager, RECT& rc, const CDuiString& text, DWORD color,
                                 int font, UINT style) {
    auto runs = ParseMarkup(text);
    auto lines = LayoutHtml(manager, runs, font);
    const int baseHeight = QFontMetrics(manager ? manager->GetFont(font) : QFont()).height();
    std::vector<int> heights, ascents, widths;
    int totalHeight = 0;
    for (const auto& line : lines) {
        int h = baseHeight, a = QFontMetrics(manager ? manager->GetFont(font) : QFont()).ascent(), w = 0;
        for (const auto& p : line) {
            h = std::max(h, p.height);
            a = std::max(a, p.ascent);
            w += p.width;
        }
        heights.push_back(h);
        ascents.push_back(a);
        widths.push_back(w);
        totalHeight += h;
    }
    if (style & DT_CALCRECT) {
        // Taking the maximum unchecked relies on LayoutHtml returning at least one line.
        rc.right = rc.left + *std::max_element(widths.begin(), widths.end());
        rc.bottom = rc.top + totalHeight;
        return;
    }
    if (!hDC || rc.IsEmpty()) return;
    hDC->save();
    hDC->setClipRect(ToQRect(rc), Qt::IntersectClip);
    int y = rc.top;
    // The lines are placed as one block. A block taller than rc starts above it and is clipped at
    // both ends.
    if (style & DT_VCENTER)
        y = rc.top + (rc.Height() - totalHeight) / 2;
    else if (style & DT_BOTTOM)
        y = rc.bottom - totalHeight;
    // A run's own colour comes first, then the argument, then the manager's default, and opaque
    // black without a manager.
    const DWORD baseColor = color ? color : (manager ? manager->GetDefaultFontColor() : 0xFF000000);
    for (size_t li = 0; li < lines.size(); ++li) {
        int x = rc.left;
        if (style & DT_CENTER)
            x = rc.left + (rc.Width() - widths[li]) / 2;
        else if (style & DT_RIGHT)
            x = rc.right - widths[li];
        // Pieces of different fonts share this baseline, set by the tallest ascent in the line.
        const int baseline = y + ascents[li];
        for (const auto& p : lines[li]) {
            const bool last = &p == &lines[li].back();
            if (p.run->kind == TMarkupRun::Text) {
                QString s = p.text;
                int room = rc.right - x;
                if ((style & DT_END_ELLIPSIS) && p.width > room)
                    s = QFontMetrics(p.font).elidedText(s, Qt::ElideRight, room);
                hDC->setFont(p.font);
                hDC->setPen(ToQColor(p.run->color ? p.run->color : baseColor));
                hDC->drawText(QPointF(x, baseline), s);
            } else if (p.run->kind == TMarkupRun::Image) {
                RECT box{x, baseline - p.height, x + p.width, baseline};
                // In a taller line the image is centred rather than set on the baseline: 12 high
                // in a line of 20 starts 4 below its top.
                if (heights[li] > p.height)
                    box = RECT{x, y + (heights[li] - p.height) / 2, x + p.width,
                               y + (heights[li] - p.height) / 2 + p.height};
                DrawImageString(hDC, manager, box, box, p.run->text);
            }
            x += p.width;
            // Further pieces would start beyond the right edge and be clipped, so the rest of the
            // line is skipped.
            if (x >= rc.right && !last) break;
        }
        y += heights[li];
    }
    hDC->restore();
}

}  // namespace DuiLib
