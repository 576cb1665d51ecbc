#include "Cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <map>

namespace res {
namespace {

constexpr int kSize = 32;

struct CursorPicture {
    QPoint hotSpot;
    void (*draw)(QPainter&);
};

// Black outline on white, so that every cursor shows on a black and on a white logo.
void Outline(QPainter& p, const QPainterPath& path)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void DrawArrow(QPainter& p)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, 16);
    path.lineTo(4, 12);
    path.lineTo(7, 19);
    path.lineTo(9, 18);
    path.lineTo(6, 11);
    path.lineTo(11, 11);
    path.closeSubpath();
    Outline(p, path);
}

void DrawPencil(QPainter& p)
{
    // The tip at (0, 16), the body rising to the upper right.
    QPainterPath body;
    body.moveTo(3, 11);
    body.lineTo(13, 1);
    body.lineTo(18, 6);
    body.lineTo(8, 16);
    body.closeSubpath();
    Outline(p, body);
    QPainterPath point;
    point.moveTo(0, 16);
    point.lineTo(3, 11);
    point.lineTo(8, 16);
    point.closeSubpath();
    Outline(p, point);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 16, 1, 14);
    p.drawLine(11, 3, 16, 8);
}

void DrawBrush(QPainter& p)
{
    QPainterPath handle;
    handle.addRect(6, 0, 3, 12);
    Outline(p, handle);
    QPainterPath ferrule;
    ferrule.addRect(4, 12, 7, 3);
    Outline(p, ferrule);
    // The bristles narrow to the hot spot (7, 24).
    QPainterPath bristles;
    bristles.moveTo(4, 15);
    bristles.lineTo(11, 15);
    bristles.lineTo(9, 21);
    bristles.lineTo(7, 24);
    bristles.lineTo(5, 21);
    bristles.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(bristles);
}

void DrawEraser(QPainter& p)
{
    // A block lying on its edge; the hot spot (1, 12) at its lower left corner.
    QPainterPath top;
    top.moveTo(1, 6);
    top.lineTo(7, 0);
    top.lineTo(21, 0);
    top.lineTo(15, 6);
    top.closeSubpath();
    Outline(p, top);
    QPainterPath side;
    side.moveTo(15, 6);
    side.lineTo(21, 0);
    side.lineTo(21, 6);
    side.lineTo(15, 12);
    side.closeSubpath();
    Outline(p, side);
    QPainterPath front;
    front.addRect(1, 6, 14, 6);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(front);
}

void DrawMagnifier(QPainter& p)
{
    // The lens centred on the hot spot (12, 12), the handle to the lower right.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QPoint(12, 12), 8, 8);
    p.drawEllipse(QPoint(12, 12), 6, 6);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(18, 18, 26, 26);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(10, 12, 14, 12);
    p.drawLine(12, 10, 12, 14);
}

void DrawCross(QPainter& p)
{
    // Thin lines through the hot spot (13, 14), with a gap at the centre that keeps the dot visible.
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(13, 2, 13, 11);
    p.drawLine(13, 17, 13, 26);
    p.drawLine(1, 14, 10, 14);
    p.drawLine(16, 14, 25, 14);
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(14, 2, 14, 11);
    p.drawLine(14, 17, 14, 26);
    p.drawLine(1, 15, 10, 15);
    p.drawLine(16, 15, 25, 15);
}

void DrawFill(QPainter& p)
{
    // A tilted pot pouring; the drop ends at the hot spot (6, 25).
    QPainterPath pot;
    pot.moveTo(8, 10);
    pot.lineTo(17, 1);
    pot.lineTo(27, 11);
    pot.lineTo(18, 20);
    pot.closeSubpath();
    Outline(p, pot);
    QPainterPath paint;
    paint.moveTo(8, 10);
    paint.lineTo(4, 14);
    paint.lineTo(4, 22);
    paint.lineTo(6, 25);
    paint.lineTo(8, 22);
    paint.lineTo(8, 14);
    paint.lineTo(11, 13);
    paint.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(paint);
}

const std::map<UINT, CursorPicture>& Pictures()
{
    static const std::map<UINT, CursorPicture> pictures = {
        {IDC_POINTER, {{0, 0}, DrawArrow}},   {IDC_PENCIL, {{0, 16}, DrawPencil}},
        {IDC_BRUSH, {{7, 24}, DrawBrush}},    {IDC_ERASER, {{1, 12}, DrawEraser}},
        {IDC_MAGNIFY, {{12, 12}, DrawMagnifier}}, {IDC_CROSS, {{13, 14}, DrawCross}},
        {IDC_FILL, {{6, 25}, DrawFill}},
    };
    return pictures;
}

} // namespace

QPoint CursorHotSpot(UINT id)
{
    auto it = Pictures().find(id);
    return it == Pictures().end() ? QPoint(0, 0) : it->second.hotSpot;
}

QCursor LoadCursorResource(UINT id)
{
    static std::map<UINT, QCursor> made;
    auto it = made.find(id);
    if (it != made.end())
        return it->second;
    auto picture = Pictures().find(id);
    if (picture == Pictures().end())
        picture = Pictures().find(IDC_POINTER);
    // Drawn at the screen's density, so that a cursor stays sharp and of its size on a dense
    // screen; the hot spot stays in the picture's own 32 x 32 units.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int density = screen ? std::max(1, qRound(screen->devicePixelRatio())) : 1;
    QPixmap pixmap(kSize * density, kSize * density);
    pixmap.setDevicePixelRatio(density);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing, false);
        picture->second.draw(painter);
    }
    const QPoint hot = picture->second.hotSpot;
    return made.emplace(id, QCursor(pixmap, hot.x(), hot.y())).first->second;
}

} // namespace res
