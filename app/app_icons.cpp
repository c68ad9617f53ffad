// The program's own pictures and icon, drawn in code.
#include "app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Draws two small toolbar-size pictures with QPainter and gathers a third icon from PNG resources.
// Both drawn pictures start from the same transparent canvas and are wrapped in a QIcon, so their
// coordinates are pixels of a 16 by 16 grid and must change together with the size.
constexpr int Size = 16;

QPixmap Canvas()
{
    QPixmap pixmap(Size, Size);
    // A new QPixmap holds undefined pixels, so without the fill the area around the drawing would
    // show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

QIcon OpenFolderIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(0x7a, 0x55, 0x10);
    // Back of the folder with its tab.
    QPainterPath back;
    // Coordinates end in .5 so that the one-pixel pen, centred on the path, covers whole pixels:
    // an edge at 3.5 fills row 3 to 4 and stays sharp under antialiasing.
    back.moveTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(7, 5);
    back.lineTo(12.5, 5);
    back.lineTo(12.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(0xe8, 0xb8, 0x3a));
    p.drawPath(back);
    // Front flap, tilted open.
    QPainterPath flap;
    flap.moveTo(3.5, 7.5);
    flap.lineTo(15.5, 7.5);
    flap.lineTo(12.5, 13.5);
    flap.lineTo(1.5, 13.5);
    flap.closeSubpath();
    p.setBrush(QColor(0xf7, 0xd6, 0x6b));
    p.drawPath(flap);
    return QIcon(pixmap);
}

QIcon DiskIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    const QColor outline(0x1c, 0x2a, 0x4a);
    // Body with a cut corner.
    QPolygon body;
    body << QPoint(1, 1) << QPoint(13, 1) << QPoint(14, 2) << QPoint(14, 14) << QPoint(1, 14);
    p.setPen(outline);
    p.setBrush(QColor(0x2f, 0x5f, 0xb0));
    p.drawPolygon(body);
    // Metal shutter with its window.
    p.setBrush(QColor(0xc8, 0xcf, 0xd8));
    // The pen adds a pixel to width and height: this covers columns 4 to 11 and rows 1 to 5.
    p.drawRect(4, 1, 7, 4);
    p.setBrush(outline);
    p.drawRect(8, 2, 1, 2);
    // Label.
    p.setBrush(QColor(0xf4, 0xf4, 0xf0));
    p.drawRect(3, 8, 9, 6);
    p.setPen(QColor(0x9a, 0xa4, 0xb4));
    p.drawLine(5, 10, 10, 10);
    p.drawLine(5, 12, 10, 12);
    return QIcon(pixmap);
}

QIcon ApplicationIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/brimwick.png").arg(size), QSize(size, size));
    return icon;
}
