// The pictures of the main window and the boxes, drawn in code so that they stay sharp and can
// be read and changed here. Each is drawn at the device's own size; the device window scales it.
#include "resources/app_resources.h"

#include <QPainter>
#include <QPainterPath>

namespace pavex {

namespace {

// kTeal, kRed and kInk are shared by several pictures, so a change shows in each of them; kAmber
// and kBlue colour only lines of the home picture.
const QColor kTeal(0, 128, 128);
const QColor kRed(208, 32, 26);
const QColor kAmber(238, 160, 0);
const QColor kBlue(30, 90, 200);
const QColor kInk(40, 40, 48);

// The white disc has to hide the line under it, so stations are drawn after the lines. At the
// default radius the ring is 2 x 3.2 + 1.4 = 7.8 wide, more than the line's 5.
void Station(QPainter& painter, QPointF at, double radius = 3.2)
{
    painter.setPen(QPen(kInk, 1.4));
    painter.setBrush(Qt::white);
    painter.drawEllipse(at, radius, radius);
}

void Interchange(QPainter& painter, QRectF box)
{
    painter.setPen(QPen(kInk, 1.4));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(box, 3.5, 3.5);
}

}  // namespace

// Paints from back to front: background, park and river, the four lines, then stations and
// interchanges. Nothing links a marker to its line, so moving a path means moving its markers by
// hand.
QImage HomePicture()
{
    QImage image(232, 100, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 246));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // Park and river under the lines.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(214, 236, 206));
    painter.drawRoundedRect(QRectF(150, 8, 60, 30), 10, 10);
    QPainterPath river;
    river.moveTo(0, 78);
    river.cubicTo(60, 60, 110, 98, 232, 70);
    // The park's brush is still set; QPainter would fill the open curve with it as if its ends
    // were joined.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(176, 214, 240), 9, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);

    // Sets pen and brush on every call, so the lines do not depend on what was drawn before. A
    // later line covers an earlier one where they cross.
    auto line = [&painter](const QColor& colour, const QPainterPath& path) {
        painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    QPainterPath red;
    red.moveTo(14, 50);
    red.lineTo(70, 50);
    red.lineTo(100, 30);
    red.lineTo(218, 30);
    line(kRed, red);
    QPainterPath teal;
    teal.moveTo(40, 12);
    teal.lineTo(100, 72);
    teal.lineTo(200, 72);
    teal.lineTo(216, 88);
    line(kTeal, teal);
    QPainterPath amber;
    // A closed ring: with a brush set it would paint over the red and teal lines inside it.
    amber.addRoundedRect(QRectF(118, 20, 64, 62), 22, 22);
    line(kAmber, amber);
    QPainterPath blue;
    blue.moveTo(100, 92);
    blue.lineTo(100, 30);
    blue.lineTo(126, 6);
    line(kBlue, blue);

    // Each centre lies on one of the paths; (66, 38), for example, is on the teal diagonal from
    // (40, 12) to (100, 72), where x - y = 28.
    for (QPointF at : {QPointF(14, 50), QPointF(42, 50), QPointF(160, 30), QPointF(218, 30),
                       QPointF(40, 12), QPointF(66, 38), QPointF(150, 72), QPointF(216, 88),
                       QPointF(100, 92), QPointF(126, 6), QPointF(182, 50), QPointF(118, 50)}) {
        Station(painter, at);
    }
    // The box is centred on the shared point: 93 + 14 / 2 = 100 and 22 + 16 / 2 = 30, where the
    // red line bends and the blue one turns.
    Interchange(painter, QRectF(93, 22, 14, 16));   // red and blue
    Interchange(painter, QRectF(93, 64, 14, 16));   // teal and blue
    Interchange(painter, QRectF(174, 22, 16, 14));  // red and amber
    Interchange(painter, QRectF(122, 64, 16, 14));  // teal and amber
    return image;
}

QImage FieldMarker()
{
    QImage image(13, 45, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(150, 150, 150), 1.5, Qt::DotLine));
    // Fits between the discs drawn next: the green one ends at 10 + 4 = 14 and the red one starts
    // at 34.5 - 4 = 30.5.
    painter.drawLine(QPointF(6.5, 14), QPointF(6.5, 30));
    painter.setPen(QPen(kInk, 1.2));
    painter.setBrush(QColor(30, 160, 70));
    painter.drawEllipse(QPointF(6.5, 10), 4, 4);
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(6.5, 34.5), 4, 4);
    return image;
}

// Draws the icon in a grid of 64 units and lets the painter scale it. The size must be above 0,
// since a QImage without width or height is null and cannot be painted on.
QImage ProgramIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 32 the factor is 0.5, so the square of 60 units becomes 30 pixels; pen widths shrink
    // with it.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTeal);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
    // A route from a departure to an arrival with one change.
    painter.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    QPainterPath route;
    route.moveTo(16, 46);
    route.lineTo(16, 30);
    route.lineTo(48, 30);
    route.lineTo(48, 16);
    painter.drawPath(route);
    // The discs come after the route, so that they cover its round ends and the middle of its
    // level stretch, (16 + 48) / 2 = 32.
    painter.setPen(QPen(kInk, 2.5));
    painter.setBrush(QColor(60, 200, 110));
    painter.drawEllipse(QPointF(16, 46), 7, 7);
    painter.setBrush(kRed);
    painter.drawEllipse(QPointF(48, 16), 7, 7);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(32, 30), 5, 5);
    return image;
}

QImage BoxIcon()
{
    // Boxes show it on white: flatten the transparent corners onto white.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter blends the icon over what is already there, so the white fill must come first.
    painter.drawImage(0, 0, ProgramIcon(32));
    return image;
}

}  // namespace pavex
