// marlet-svg-to-png: renders an SVG drawing to a square PNG of a given size, for the program's
// icons at build time. Usage: marlet-svg-to-png SOURCE.svg TARGET.png SIZE
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: marlet-svg-to-png SOURCE.svg TARGET.png SIZE\n");
        return 2;
    }
    bool sizeRead = false;
    const int size = QString::fromLocal8Bit(argv[3]).toInt(&sizeRead);
    if (!sizeRead || size <= 0) {
        std::fprintf(stderr, "marlet-svg-to-png: bad size %s\n", argv[3]);
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    if (!drawing.isValid()) {
        std::fprintf(stderr, "marlet-svg-to-png: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "marlet-svg-to-png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
