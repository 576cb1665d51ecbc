// SPDX-License-Identifier: Apache-2.0
#include "Cursors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QPolygonF>
#include <algorithm>
#include <initializer_list>
#include <map>

namespace res {
namespace {

constexpr int kSize = 32;

struct CursorPicture {
    QPoint hotSpot;
    void (*draw)(QPainter&);
};

// A closed figure through the corners, in order.
QPainterPath Figure(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(corners)));
    path.closeSubpath();
    return path;
}

QPainterPath Rect(int x, int y, int w, int h)
{
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

// Black outline on white, so that every cursor shows on a black and on a white logo.
void Outline(QPainter& p, const QPainterPath& path)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(path);
}

void Solid(QPainter& p, const QPainterPath& path)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(path);
}

void DrawArrow(QPainter& p)
{
    Outline(p, Figure({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}}));
}

void DrawPencil(QPainter& p)
{
    // The tip at (0, 16), the body rising to the upper right.
    Outline(p, Figure({{3, 11}, {13, 1}, {18, 6}, {8, 16}}));
    Outline(p, Figure({{0, 16}, {3, 11}, {8, 16}}));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 16, 1, 14);
    p.drawLine(11, 3, 16, 8);
}

void DrawBrush(QPainter& p)
{
    Outline(p, Rect(6, 0, 3, 12));  // handle
    Outline(p, Rect(4, 12, 7, 3));  // ferrule
    // The bristles narrow to the hot spot (7, 24).
    Solid(p, Figure({{4, 15}, {11, 15}, {9, 21}, {7, 24}, {5, 21}}));
}

void DrawEraser(QPainter& p)
{
    // A block lying on its edge; the hot spot (1, 12) at its lower left corner.
    Outline(p, Figure({{1, 6}, {7, 0}, {21, 0}, {15, 6}}));   // top
    Outline(p, Figure({{15, 6}, {21, 0}, {21, 6}, {15, 12}})); // side
    Solid(p, Rect(1, 6, 14, 6));                              // front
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
    Outline(p, Figure({{8, 10}, {17, 1}, {27, 11}, {18, 20}})); // pot
    Solid(p, Figure({{8, 10}, {4, 14}, {4, 22}, {6, 25}, {8, 22}, {8, 14}, {11, 13}})); // paint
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
