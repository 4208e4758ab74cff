/*
 * Builds the header images in a fixed order: one flag per entry of kFlagFiles, then the orange
 * circle, then the magnifying glass. Each image starts as a transparent 16 x 15 pixmap, so
 * anything not drawn on stays see-through in the header.
 */
#include "platform/qt/HeaderImages.h"

#include <QPainter>
#include <QSvgRenderer>

namespace pricorne {

namespace {

constexpr const char* kFlagFiles[] = {
    "tw", "hk", "kr", "sg", "jp", "ru", "th", "us", "eu", "gb", "au", "pl", "se", "no", "br", "in", "za", "ca"};

QPixmap BlankImage()
{
    QPixmap image(kHeaderImageWidth, kHeaderImageHeight);
    image.fill(Qt::transparent);
    return image;
}

// A 4:3 flag, 16 x 12, in the middle of the image with a thin grey edge.
QPixmap Flag(const char* code)
{
    QPixmap image = BlankImage();
    QSvgRenderer svg(QStringLiteral(":/flags/%1.svg").arg(QLatin1String(code)));
    QPainter painter(&image);
    // A 12-pixel-high area starting at 1.5 leaves 1.5 pixels above and below in the 15-pixel
    // height.
    const QRectF area(0, 1.5, kHeaderImageWidth, 12);
    svg.render(&painter, area);
    painter.setPen(QColor(128, 128, 128, 160));
    // The rectangle is shrunk by one pixel on the right and bottom so its pen stays inside the
    // area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    return image;
}

QPixmap OrangeCircle()
{
    QPixmap image = BlankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(190, 80, 30), 1));
    painter.setBrush(QColor(235, 106, 56));
    painter.drawEllipse(QRectF(1.5, 1, 13, 13));
    painter.setBrush(QColor(255, 200, 170));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(5, 4, 4, 4));
    return image;
}

QPixmap MagnifyingGlass()
{
    QPixmap image = BlankImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.6));
    painter.setBrush(QColor(200, 225, 245));
    painter.drawEllipse(QRectF(1.5, 1.5, 8.5, 8.5));
    painter.setPen(QPen(QColor(60, 60, 60), 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14, 13.5));
    return image;
}

}  // namespace

std::vector<QPixmap> HeaderImages()
{
    std::vector<QPixmap> images;
    // The 18 entries of kFlagFiles and the two drawn icons make kHeaderImageCount, 20.
    images.reserve(kHeaderImageCount);
    for (const char* code : kFlagFiles)
        images.push_back(Flag(code));
    images.push_back(OrangeCircle());
    images.push_back(MagnifyingGlass());
    return images;
}

}  // namespace pricorne
