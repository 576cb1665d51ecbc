// SPDX-License-Identifier: Apache-2.0
#include "ButtonPictures.h"
#include "CommandIds.h"
#include "FillPatterns.h"
#include "Toolbars.h"

#include <QIconEngine>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <map>

using namespace cmd;

namespace res {

namespace {

// Colours of the two styles. The plain style keeps to black, two greys and white, as a
// 16-colour strip would.
struct Ink {
    PictureStyle style;
    // Both colours are named at each use, so one painter serves the two styles. A picture that
    // needs more than a choice of colour reads style itself, as the one for ID_TO_BLACK_WHITE does
    // for its gradient.
    QColor operator()(QColor colour, QColor plain) const { return style == PictureStyle::Colour ? colour : plain; }
};

const QColor kBlack(0, 0, 0);
const QColor kDark(128, 128, 128);
const QColor kLight(192, 192, 192);
const QColor kWhite(255, 255, 255);

// Axis-aligned shapes are filled on whole grid units, so they stay crisp at every integer scale.
void Box(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& c)
{
    // fillRect uses no pen, so exactly w x h units are covered. A fractional edge would be blended
    // with what lies beneath, because painting is antialiased.
    p.fillRect(QRectF(x, y, w, h), c);
}

// Four bars laid inside the rectangle: the outside stays w x h and a larger t grows inward. The
// corners are painted twice, which shows no difference as long as c is opaque.
void Frame(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& c, qreal t = 1)
{
    Box(p, x, y, w, t, c);
    Box(p, x, y + h - t, w, t, c);
    Box(p, x, y, t, h, c);
    Box(p, x + w - t, y, t, h, c);
}

void FramedBox(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& fill, const QColor& edge = kBlack)
{
    // The fill goes first because the edge lies within the same w x h and must cover its outermost
    // units. What stays visible of the fill is (w - 2) x (h - 2).
    Box(p, x, y, w, h, fill);
    Frame(p, x, y, w, h, edge);
}

void DashedFrame(QPainter& p, int x, int y, int w, int h, const QColor& c)
{
    // Dots one unit long with gaps of one unit. Opposite sides start from opposite corners: with w
    // = 14 the top has dots at offsets 0, 2 ... 12 and the bottom at 13, 11 ... 1.
    for (int i = 0; i < w; i += 2)
    {
        Box(p, x + i, y, 1, 1, c);
        Box(p, x + w - 1 - i, y + h - 1, 1, 1, c);
    }
    for (int i = 0; i < h; i += 2)
    {
        Box(p, x, y + h - 1 - i, 1, 1, c);
        Box(p, x + w - 1, y + i, 1, 1, c);
    }
}

// Separate straight strokes, each from its first point to its second.
QPainterPath Lines(std::initializer_list<QLineF> lines)
{
    QPainterPath path;
    for (const QLineF& line : lines)
    {
        // Starting a new subpath for each line keeps the strokes apart; with lineTo alone they
        // would join into one zigzag.
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return path;
}

// Round caps reach half the width beyond each end point, so a path has to stop short of the grid's
// border by that much. The painter's own pen and brush are not used.
void Stroke(QPainter& p, const QPainterPath& path, const QColor& c, qreal width)
{
    p.strokePath(path, QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// An invalid colour, QColor(), leaves out the fill or the edge, and width then no longer matters
// for the edge. The edge is centred on the points, which is why many of them lie on halves: a side
// at x = 3.5 with width 1 covers exactly the column from 3 to 4. The pen and brush stay set on the
// painter afterwards.
void Polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill, const QColor& edge = kBlack,
             qreal width = 1)
{
    const QPolygonF polygon(points);
    p.setPen(edge.isValid() ? QPen(edge, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawPolygon(polygon);
}

// As with Polygon, QColor() leaves out the fill or the edge. Half the edge lies outside r: a width
// of 1.3 around a circle from 2 to 11 covers 1.35 to 11.65.
void Ellipse(QPainter& p, QRectF r, const QColor& fill, const QColor& edge, qreal width = 1)
{
    p.setPen(edge.isValid() ? QPen(edge, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawEllipse(r);
}

// Draws in a frame rotated about (cx, cy): long thin tools lie along the diagonal.
template <typename F>
void Rotated(QPainter& p, qreal cx, qreal cy, qreal degrees, F draw)
{
    p.save();
    // Moving before turning makes (cx, cy) the origin that draw works from and the point it turns
    // about. The restore below also drops the pen and brush that draw has set.
    p.translate(cx, cy);
    p.rotate(degrees);
    draw();
    p.restore();
}

void Magnifier(QPainter& p, const Ink& ink, bool plus)
{
    // The handle comes first so that the lens painted next hides its inner end, round cap
    // included.
    Stroke(p, Lines({{10.5, 10.5, 14, 14}}), ink(QColor(120, 70, 30), kBlack), 2.6);
    Ellipse(p, QRectF(2, 2, 9, 9), ink(QColor(205, 232, 255), kWhite), kBlack, 1.3);
    // The minus sign is drawn for both pictures; the upright bar below turns it into a plus
    // centred on the lens at (6.5, 6.5).
    Box(p, 4, 6, 5, 1, kBlack);
    if (plus)
        Box(p, 6, 4, 1, 5, kBlack);
}

void Printer(QPainter& p, const Ink& ink, const QColor& paper)
{
    // Painted from back to front: the sheet going in, the body over its lowest row, then the sheet
    // coming out over the body's lowest row. Overlapping by one unit lets neighbouring outlines
    // share a line instead of doubling it.
    FramedBox(p, 4, 1, 8, 6, paper);
    FramedBox(p, 1, 6, 14, 6, ink(QColor(176, 180, 190), kLight));
    Box(p, 3, 8, 2, 1, ink(QColor(0, 170, 0), kDark));
    Box(p, 4, 10, 8, 1, kDark);
    FramedBox(p, 3, 11, 10, 4, kWhite);
}

// A logo mark: a bold letter built from bars, as a printer would print it.
void LogoMark(QPainter& p, qreal x, qreal y, qreal w, qreal h, const QColor& c)
{
    // Three bars and two gaps share the height equally, so a height of 5 puts the bars on whole
    // units; a height of 12 gives bars of 2.4.
    const qreal bar = h / 5;
    p.fillRect(QRectF(x, y, w * 0.3, h), c);
    p.fillRect(QRectF(x, y, w, bar), c);
    p.fillRect(QRectF(x, y + 2 * bar, w * 0.8, bar), c);
    p.fillRect(QRectF(x, y + 4 * bar, w, bar), c);
}

// A compact receipt printer: a slate box with the paper slot along its top and a lit lamp, w
// units wide from (x, y) down to row 14.
void ReceiptPrinter(QPainter& p, const Ink& ink, int x, int y, int w)
{
    // The height is worked out from y so that the box ends at the same row wherever it starts: y =
    // 5 gives 10 rows, y = 9 gives 6.
    FramedBox(p, x, y, w, 15 - y, ink(QColor(90, 100, 130), kDark));
    Box(p, x + 1, y + 1, w - 2, 1, kBlack);
    Box(p, x + w - 3, y + 3, 1, 1, ink(QColor(0, 230, 0), kWhite));
}

// A paper ticket torn off along its lower edge.
void Ticket(QPainter& p, qreal x, qreal y, qreal w, qreal h)
{
    QPolygonF edge{{x, y}, {x + w, y}, {x + w, y + h - 1.5}};
    // Walks the lower edge from right to left, adding a point and a notch for each tooth 2.5 wide.
    // A width of 10 from x = 2.5 gives teeth starting at 12.5, 10, 7.5 and 5, the last ending
    // exactly on the left side. The width should be a multiple of 2.5, or the last tooth can stick
    // out past x.
    for (qreal tooth = x + w; tooth > x + 0.5; tooth -= 2.5)
        edge << QPointF(tooth - 1.25, y + h) << QPointF(tooth - 2.5, y + h - 1.5);
    edge << QPointF(x, y + h - 1.5);
    p.setPen(QPen(kBlack, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kWhite);
    p.drawPolygon(edge);
}

void Sheet(QPainter& p, int x, int y, int w, int h)
{
    FramedBox(p, x, y, w, h, kWhite);
    // Text lines sit on every second row and stop before the bottom border: a sheet at y = 1 with
    // height 10 has them on rows 3, 5, 7 and 9, the border being row 10. They keep two units clear
    // of the left and right sides.
    for (int line = y + 2; line < y + h - 1; line += 2)
        Box(p, x + 2, line, w - 4, 1, kDark);
}

void Clipboard(QPainter& p, const Ink& ink)
{
    // The board and its clip are painted before the sheet, which lies over the board's lower right
    // corner.
    FramedBox(p, 1, 2, 10, 13, ink(QColor(176, 120, 60), kDark));
    FramedBox(p, 4, 1, 4, 3, ink(QColor(200, 200, 200), kLight));
    Sheet(p, 6, 6, 9, 9);
}

void Pattern(QPainter& p, const Ink& ink, int index)
{
    // The index is not checked here, so the table must hold at least the twelve patterns that
    // Pictures() registers.
    const FillPattern& pattern = FillPatterns()[size_t(index)];
    Box(p, 1, 1, 14, 13, kWhite);
    const QColor dot = ink(QColor(0, 0, 128), kBlack);
    // Shows the 8 x 8 pattern on the 12 x 11 units inside the frame, repeating it: columns 8 to 11
    // show 0 to 3 again and rows 8 to 10 show 0 to 2. The highest bit of a row is its leftmost
    // dot, and a clear bit is inked while a set one stays white.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 12; ++x)
            if (!(pattern.rows[size_t(y % 8)] & (0x80 >> (x % 8))))
                Box(p, 2 + x, 2 + y, 1, 1, dot);
    Frame(p, 1, 1, 14, 13, kBlack);
}

using Painter = std::function<void(QPainter&, const Ink&)>;

// The table is built on the first call and kept. The style is passed in when a picture is painted,
// so one entry serves both the coloured and the plain buttons. A command without an entry simply
// has no picture.
const std::map<UINT, Painter>& Pictures()
{
    static const std::map<UINT, Painter> pictures = [] {
        std::map<UINT, Painter> m;
        m[ID_TOOL_ERASER] = [](QPainter& p, const Ink& ink) {
            // The whole body is painted first, then its left part again in the second colour with
            // the same slant, so the two share their outline.
            Polygon(p, {{1.5, 11.5}, {7.5, 4.5}, {14.5, 4.5}, {8.5, 11.5}}, ink(QColor(245, 150, 175), kWhite));
            Polygon(p, {{1.5, 11.5}, {7.5, 4.5}, {10.5, 4.5}, {4.5, 11.5}}, ink(QColor(60, 100, 200), kDark));
            Box(p, 1, 13, 14, 1, kDark);
        };
        m[ID_TOOL_PEN] = [](QPainter& p, const Ink& ink) {
            // The pencil is described lying along the x axis with its point at -7.5. Turned by -45
            // degrees about (8.5, 7), the point lands near (3.2, 12.3), at the lower left, and the
            // other end at the upper right.
            Rotated(p, 8.5, 7, -45, [&] {
                Polygon(p, {{-3, -2}, {6, -2}, {6, 2}, {-3, 2}}, ink(QColor(245, 200, 40), kWhite), kBlack, 0.8);
                Polygon(p, {{6, -2}, {8, -2}, {8, 2}, {6, 2}}, ink(QColor(240, 130, 150), kLight), kBlack, 0.8);
                Polygon(p, {{-3, -2}, {-7.5, 0}, {-3, 2}}, ink(QColor(235, 200, 150), kLight), kBlack, 0.8);
                // The dark tip repeats the last part of the cone and has no edge, which would make
                // so small a shape swell.
                Polygon(p, {{-5.8, -0.8}, {-7.5, 0}, {-5.8, 0.8}}, kBlack, QColor(), 0);
            });
        };
        m[ID_TOOL_SELECT_AREA] = [](QPainter& p, const Ink& ink) {
            DashedFrame(p, 1, 2, 14, 11, ink(QColor(0, 0, 160), kBlack));
        };
        m[ID_TOOL_BRUSH] = [](QPainter& p, const Ink& ink) {
            Rotated(p, 8.5, 7, -45, [&] {
                Polygon(p, {{0, -1}, {8, -1}, {8, 1}, {0, 1}}, ink(QColor(150, 90, 40), kDark), kBlack, 0.8);
                Polygon(p, {{-2, -1.6}, {0, -1.6}, {0, 1.6}, {-2, 1.6}}, ink(QColor(190, 190, 200), kLight), kBlack,
                        0.8);
                Polygon(p, {{-2, -1.8}, {-5, -1.7}, {-7.8, 0}, {-5, 1.7}, {-2, 1.8}}, ink(QColor(200, 30, 30), kBlack),
                        kBlack, 0.8);
            });
        };
        m[ID_TOOL_POINTER] = [](QPainter& p, const Ink&) {
            Polygon(p, {{4.5, 1.5}, {4.5, 12.5}, {7, 10}, {9, 14}, {10.8, 13.2}, {8.8, 9.3}, {12, 9.3}}, kWhite);
        };
        m[ID_TOOL_TEXT] = [](QPainter& p, const Ink& ink) {
            QPainterPath a;
            a.moveTo(3, 13);
            a.lineTo(8, 2);
            a.lineTo(13, 13);
            a.moveTo(5.2, 9);
            a.lineTo(10.8, 9);
            Stroke(p, a, ink(QColor(0, 0, 140), kBlack), 2);
        };
        m[ID_ZOOM_LARGE] = [](QPainter& p, const Ink& ink) { Magnifier(p, ink, true); };
        m[ID_ZOOM_NORMAL] = [](QPainter& p, const Ink& ink) { Magnifier(p, ink, false); };
        m[ID_TOOL_FILL] = [](QPainter& p, const Ink& ink) {
            Polygon(p, {{3.5, 7}, {8.5, 2}, {13.5, 7}, {8.5, 12}}, ink(QColor(210, 210, 215), kWhite));
            // The lower half of the bucket is painted again in the colour of the paint, up to the
            // middle at y = 7.
            Polygon(p, {{3.5, 7}, {13.5, 7}, {8.5, 12}}, ink(QColor(30, 90, 230), kDark));
            QPainterPath handle;
            handle.moveTo(6, 4.5);
            handle.cubicTo(7, 0, 12, 0, 11, 4.5);
            Stroke(p, handle, kBlack, 1);
            Ellipse(p, QRectF(1.2, 9, 2.6, 4), ink(QColor(30, 90, 230), kBlack), QColor());
        };
        m[ID_TOOL_LINE] = [](QPainter& p, const Ink& ink) {
            Stroke(p, Lines({{2, 13, 14, 2}}), ink(QColor(0, 0, 140), kBlack), 1.6);
        };
        m[ID_TOOL_RECTANGLE] = [](QPainter& p, const Ink& ink) {
            Frame(p, 2, 3, 12, 9, ink(QColor(0, 0, 140), kBlack));
        };
        m[ID_TOOL_ELLIPSE] = [](QPainter& p, const Ink& ink) {
            Ellipse(p, QRectF(1.5, 3, 13, 9), QColor(), ink(QColor(0, 0, 140), kBlack), 1.1);
        };
        m[ID_SELECT_ALL_PIXELS] = [](QPainter& p, const Ink& ink) {
            Box(p, 3, 4, 10, 7, ink(QColor(0, 120, 140), kDark));
            DashedFrame(p, 1, 2, 14, 11, ink(QColor(0, 0, 160), kBlack));
        };
        m[ID_REFRESH_VIEW] = [](QPainter& p, const Ink& ink) {
            const QColor c = ink(QColor(0, 140, 0), kBlack);
            QPainterPath arc;
            // arcMoveTo places the start on the arc itself; otherwise arcTo would first draw a
            // line to it from the path's origin. The sweep runs counter-clockwise from 60 to 330
            // degrees, leaving a quarter open, and the arrowhead covers its start.
            arc.arcMoveTo(QRectF(3, 2.5, 10, 10), 60);
            arc.arcTo(QRectF(3, 2.5, 10, 10), 60, 270);
            Stroke(p, arc, c, 1.8);
            Polygon(p, {{9.5, 0.5}, {14, 2.8}, {9.8, 6}}, c, QColor(), 0);
        };
        m[ID_CLEAR_ALL_PIXELS] = [](QPainter& p, const Ink& ink) {
            FramedBox(p, 3, 1, 10, 13, kWhite);
            Stroke(p, Lines({{5.5, 4.5, 10.5, 10.5}, {10.5, 4.5, 5.5, 10.5}}), ink(QColor(210, 0, 0), kBlack), 1.6);
        };
        m[ID_REVERSE_IMAGE] = [](QPainter& p, const Ink& ink) {
            const QColor c = ink(QColor(0, 0, 160), kBlack);
            // The solid triangle gets an edge in its own colour so that it comes out as large as
            // the outlined one opposite.
            Polygon(p, {{8, 0.5}, {2.5, 6}, {13.5, 6}}, c, c);
            Polygon(p, {{2.5, 8.5}, {13.5, 8.5}, {8, 14}}, kWhite, c);
            Box(p, 0, 7, 16, 1, kDark);
        };
        m[ID_REVERSE_ROW] = [](QPainter& p, const Ink& ink) {
            const QColor c = ink(QColor(0, 0, 160), kBlack);
            Polygon(p, {{0.5, 7.5}, {6, 2}, {6, 13}}, c, c);
            Polygon(p, {{9.5, 2}, {9.5, 13}, {15, 7.5}}, kWhite, c);
            Box(p, 7, 0, 2, 15, kDark);
        };
        m[ID_REVERSE_COLOR] = [](QPainter& p, const Ink& ink) {
            Box(p, 2, 2, 6, 11, kBlack);
            Box(p, 8, 2, 6, 11, kWhite);
            Ellipse(p, QRectF(3, 5.5, 4, 4), kWhite, QColor());
            Ellipse(p, QRectF(9, 5.5, 4, 4), kBlack, QColor());
            Frame(p, 1, 1, 14, 13, ink(QColor(0, 0, 160), kBlack));
        };
        m[ID_THIN_FRAME] = [](QPainter& p, const Ink& ink) {
            Box(p, 2, 2, 12, 11, kWhite);
            Frame(p, 2, 2, 12, 11, ink(QColor(160, 0, 0), kBlack), 1);
        };
        m[ID_BOLD_FRAME] = [](QPainter& p, const Ink& ink) {
            Box(p, 2, 2, 12, 11, kWhite);
            // The thickness goes inward: the outside is the thin frame's 12 x 11 and 6 x 5 units
            // of white remain within.
            Frame(p, 2, 2, 12, 11, ink(QColor(160, 0, 0), kBlack), 3);
        };
        m[ID_DOUBLE_FRAME] = [](QPainter& p, const Ink& ink) {
            const QColor c = ink(QColor(160, 0, 0), kBlack);
            Box(p, 1, 1, 14, 13, kWhite);
            Frame(p, 1, 1, 14, 13, c);
            // The inner frame starts three units further in, which leaves two white units between
            // the lines on each side.
            Frame(p, 4, 4, 8, 7, c);
        };
        // The pattern commands must have consecutive identifiers. Each painter holds its own copy
        // of i, since it runs long after this loop has ended.
        for (int i = 0; i < 12; ++i)
            m[ID_PATTERN_FIRST + UINT(i)] = [i](QPainter& p, const Ink& ink) { Pattern(p, ink, i); };

        m[ID_FILE_NEW] = [](QPainter& p, const Ink&) {
            Polygon(p, {{3.5, 1.5}, {9.5, 1.5}, {12.5, 4.5}, {12.5, 14.5}, {3.5, 14.5}}, kWhite);
            Polygon(p, {{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}, kLight);
        };
        m[ID_FILE_OPEN] = [](QPainter& p, const Ink& ink) {
            FramedBox(p, 1, 3, 6, 3, ink(QColor(220, 170, 40), kDark));
            FramedBox(p, 1, 5, 12, 9, ink(QColor(220, 170, 40), kDark));
            // The front flap is painted last and slanted, so the back of the folder stays visible
            // above it.
            Polygon(p, {{3.5, 8.5}, {15.5, 8.5}, {12.5, 13.5}, {1.5, 13.5}}, ink(QColor(250, 215, 100), kLight));
        };
        m[ID_FILE_SAVE] = [](QPainter& p, const Ink& ink) {
            FramedBox(p, 1, 1, 14, 14, ink(QColor(40, 70, 170), kDark));
            Box(p, 4, 2, 8, 5, kWhite);
            FramedBox(p, 4, 9, 8, 6, ink(QColor(200, 200, 205), kLight));
            Box(p, 9, 10, 2, 4, ink(QColor(40, 70, 170), kDark));
        };
        m[ID_EDIT_CUT] = [](QPainter& p, const Ink& ink) {
            Stroke(p, Lines({{6, 10, 10.5, 1.5}, {10, 10, 5.5, 1.5}}), kBlack, 1.3); // blades
            const QColor handle = ink(QColor(200, 20, 20), kBlack);
            Ellipse(p, QRectF(2.5, 10, 4, 4), QColor(), handle, 1.4);
            Ellipse(p, QRectF(9.5, 10, 4, 4), QColor(), handle, 1.4);
        };
        m[ID_EDIT_COPY] = [](QPainter& p, const Ink&) {
            Sheet(p, 1, 1, 8, 10);
            Sheet(p, 6, 5, 9, 10);
        };
        m[ID_EDIT_PASTE] = [](QPainter& p, const Ink& ink) { Clipboard(p, ink); };
        m[ID_EDIT_PASTE_SPECIAL] = [](QPainter& p, const Ink& ink) {
            Clipboard(p, ink);
            const QColor star = ink(QColor(230, 160, 0), kBlack);
            // The star is centred on the clipboard's sheet at (10.5, 10.5). Its diagonals span 4.2
            // units each way, about 5.9 in length, to match the upright strokes of 6.
            Stroke(p,
                   Lines({{10.5, 7.5, 10.5, 13.5}, {7.5, 10.5, 13.5, 10.5}, {8.4, 8.4, 12.6, 12.6}, {12.6, 8.4, 8.4, 12.6}}),
                   star, 1.2);
        };
        m[ID_TO_BLACK_WHITE] = [](QPainter& p, const Ink& ink) {
            const QRectF circle(1.5, 1.5, 13, 13);
            // Without this the pies would be outlined along their radii too; the circle's outline
            // is drawn once, at the end.
            p.setPen(Qt::NoPen);
            if (ink.style == PictureStyle::Colour)
            {
                // The gradient starts at the top and runs counter-clockwise, as the pie over the
                // left half does. That half therefore shows the stops from 0.0 to 0.5, red at the
                // top to blue at the bottom.
                QConicalGradient rainbow(circle.center(), 90);
                rainbow.setColorAt(0.0, QColor(230, 0, 0));
                rainbow.setColorAt(0.17, QColor(230, 200, 0));
                rainbow.setColorAt(0.34, QColor(0, 180, 0));
                rainbow.setColorAt(0.5, QColor(0, 90, 230));
                rainbow.setColorAt(1.0, QColor(230, 0, 0));
                p.setBrush(rainbow);
            }
            else
                p.setBrush(kLight);
            // drawPie counts in sixteenths of a degree, counter-clockwise from three o'clock: 90
            // to 270 is the left half, 0 to 90 the upper right quarter and 270 to 360 the lower
            // right one.
            p.drawPie(circle, 90 * 16, 180 * 16);
            p.setBrush(kBlack);
            p.drawPie(circle, 0, 90 * 16);
            p.setBrush(kWhite);
            p.drawPie(circle, 270 * 16, 90 * 16);
            Ellipse(p, circle, QColor(), kBlack, 1);
        };
        m[ID_EDIT_UNDO] = [](QPainter& p, const Ink& ink) {
            const QColor c = ink(QColor(0, 0, 180), kBlack);
            QPainterPath back;
            back.moveTo(5, 6);
            back.cubicTo(10, 6, 14, 7, 13, 13);
            Stroke(p, back, c, 1.8);
            Polygon(p, {{1, 6}, {6, 1.5}, {6, 10.5}}, c, QColor(), 0);
        };
        // Each send command shows what it does in a shape of its own, so that the four, and Print's
        // page printer, can be told apart greyed out too. They fill the toolbar's whole 16 x 16
        // grid (see DrawnForToolbarGrid).
        m[ID_CONNECT_PRINTER] = [](QPainter& p, const Ink& ink) {
            // A plug on its cable, about to go into the printer.
            FramedBox(p, 9, 1, 5, 5, kWhite);
            // Painted over the paper's lowest row, so the paper seems to stand in the slot. Its
            // left side at x = 7 is where the plug's two prongs end.
            ReceiptPrinter(p, ink, 7, 5, 8);
            QPainterPath cable;
            // The cable starts in row 15, which exists in the toolbar's grid but not in the
            // palettes' 15 rows.
            cable.moveTo(0.5, 15.5);
            cable.cubicTo(0.5, 13, 1.5, 12, 2.5, 12);
            Stroke(p, cable, kBlack, 1.4);
            FramedBox(p, 1, 7, 4, 6, ink(QColor(0, 150, 60), kLight));
            Box(p, 5, 8, 2, 1, kBlack);
            Box(p, 5, 11, 2, 1, kBlack);
        };
        m[ID_TEST_LOGO] = [](QPainter& p, const Ink& ink) {
            // A torn-off ticket marked T, with the tick of a trial that came out right.
            Ticket(p, 2.5, 0.5, 10, 14.5);
            const QColor letter = ink(QColor(0, 0, 150), kBlack);
            Box(p, 4, 2, 7, 2, letter);
            Box(p, 6, 2, 3, 9, letter);
            QPainterPath tick;
            tick.moveTo(9, 11.5);
            tick.lineTo(11, 13.5);
            tick.lineTo(14.5, 8.5);
            // A wider white stroke beneath leaves a rim of 0.8 units on either side of the tick,
            // which keeps it apart from the letter and the ticket's outline.
            Stroke(p, tick, kWhite, 3.2);
            Stroke(p, tick, ink(QColor(0, 160, 0), kBlack), 1.6);
        };
        m[ID_PROGRAM_LOGO] = [](QPainter& p, const Ink& ink) {
            // A memory chip above the printer and a flash going into it: the logo is stored for good.
            ReceiptPrinter(p, ink, 1, 9, 14);
            for (int y = 2; y <= 6; y += 2)
            {
                Box(p, 1, y, 2, 1, kDark);
                Box(p, 13, y, 2, 1, kDark);
            }
            FramedBox(p, 3, 1, 10, 7, ink(QColor(40, 40, 60), kBlack));
            // The flash is painted last because it crosses both the chip and the top of the
            // printer.
            Polygon(p, {{9, 0.5}, {4.5, 7}, {7.5, 7}, {6, 13.5}, {12, 5}, {9, 5}, {11.5, 0.5}},
                    ink(QColor(255, 215, 0), kWhite), kBlack, 0.7);
        };
        m[ID_PRINT_LOGO] = [](QPainter& p, const Ink& ink) {
            // The printer giving out a ticket of a logo it keeps, with the number it keeps it under.
            FramedBox(p, 3, 0, 10, 9, kWhite);
            // With a height of 5 the mark's bars are one unit thick.
            LogoMark(p, 5, 2, 3, 5, kBlack);
            const QColor number = ink(QColor(200, 0, 0), kBlack);
            Box(p, 10, 2, 2, 5, number);
            Box(p, 9, 3, 1, 1, number);
            ReceiptPrinter(p, ink, 1, 8, 14);
        };
        m[ID_CHANGE_COM_PORT] = [](QPainter& p, const Ink& ink) {
            Polygon(p, {{0.5, 3.5}, {15.5, 3.5}, {13.5, 12.5}, {2.5, 12.5}}, ink(QColor(110, 130, 210), kLight));
            // Five contacts stand at x = 3, 5 ... 11, and the four of the row below at 4, 6, 8 and
            // 10, in the gaps between them.
            for (int i = 0; i < 5; ++i)
                Box(p, 3 + 2 * i, 6, 1, 1, kBlack);
            for (int i = 0; i < 4; ++i)
                Box(p, 4 + 2 * i, 9, 1, 1, kBlack);
        };
        m[ID_FILE_PRINT] = [](QPainter& p, const Ink& ink) {
            Printer(p, ink, kWhite);
            Box(p, 6, 3, 4, 1, kDark);
        };
        m[ID_APP_ABOUT] = [](QPainter& p, const Ink& ink) {
            Ellipse(p, QRectF(1, 1, 14, 14), ink(QColor(40, 90, 200), kDark), kBlack, 1);
            QPainterPath q;
            const QRectF top(5.5, 3.5, 5, 5);
            q.arcMoveTo(top, 160);
            // The negative sweep runs clockwise from 160 degrees over the top and round to the
            // bottom of the circle at (8, 8.5), from where the stem goes straight down.
            q.arcTo(top, 160, -250);
            q.lineTo(8, 10);
            Stroke(p, q, kWhite, 1.7);
            Box(p, 7, 11, 2, 2, kWhite);
        };
        m[ID_WEB_LINK] = [](QPainter& p, const Ink& ink) {
            const QColor line = ink(QColor(0, 70, 150), kBlack);
            Ellipse(p, QRectF(1.5, 1.5, 13, 13), ink(QColor(150, 200, 255), kWhite), line, 1);
            Ellipse(p, QRectF(5, 1.5, 6, 13), QColor(), line, 1);
            Stroke(p, Lines({{2, 8, 14, 8}, {3.2, 4.8, 12.8, 4.8}, {3.2, 11.2, 12.8, 11.2}}), line, 0.9); // latitudes
        };
        return m;
    }();
    return pictures;
}

// The send commands' pictures fill the toolbar's grid, their rows on whole units of it.
bool DrawnForToolbarGrid(UINT command)
{
    // This list has to agree with the drawings above: a picture that uses the sixteenth row
    // belongs here, or PaintButtonPicture moves it down by half a unit.
    return command == ID_CONNECT_PRINTER || command == ID_TEST_LOGO || command == ID_PROGRAM_LOGO ||
           command == ID_PRINT_LOGO;
}

QImage Render(const std::function<void(QPainter&)>& paint, QSize grid, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before anything is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // From here on paint works in grid units. The two axes are scaled separately, so a caller that
    // wants no distortion passes a size in the grid's proportions.
    p.scale(qreal(pixels.width()) / grid.width(), qreal(pixels.height()) / grid.height());
    paint(p);
    return image;
}

// Disabled pictures: greyed and faded, as the platform shows a disabled button.
QImage Disabled(const QImage& picture)
{
    // Premultiplied colours depend on their alpha, so the pixels are converted to plain ones
    // before they are weighed and rewritten.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0, xEnd = image.width(); x < xEnd; ++x)
        {
            // The weights add up to 32, with green counting most. The grey is then drawn two
            // thirds of the way to 160: black becomes 106, white 191, and a red of (200, 20, 20)
            // has luminance 81 and becomes 133. Halving the alpha turns 255 into 127.
            const int luminance = (qRed(line[x]) * 11 + qGreen(line[x]) * 16 + qBlue(line[x]) * 5) / 32;
            const int grey = (luminance + 2 * 160) / 3;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A picture engine: every request is painted afresh at the size and pixel ratio it asks for.
class PictureEngine : public QIconEngine {
public:
    // The grid gives both the units that paint draws in and the proportions that are kept at any
    // size.
    PictureEngine(std::function<void(QPainter&)> paint, QSize grid) : m_paint(std::move(paint)), m_grid(grid) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The picture is made in device pixels and drawn into the logical rectangle: 16 x 16 at a
        // ratio of 2 is painted as 32 x 32, so it stays sharp. The on or off state makes no
        // difference to any picture here.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawImage(rect, Picture(rect.size() * ratio, mode));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(Picture(size, mode));
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QPixmap pixmap = QPixmap::fromImage(Picture(size * scale, mode));
        // Marks the pixmap with its ratio, so that 16 x 16 at scale 2 holds 32 x 32 pixels and
        // still measures 16 x 16 when drawn.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // The largest size of the grid's proportions that fits, enlarged if need be: a 16 x 15
        // grid asked for 32 x 32 answers 32 x 30.
        return m_grid.scaled(size, Qt::KeepAspectRatio);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_grid, m_grid * 2}; }
    // The copy has its own painting function and grid, and belongs to the caller.
    QIconEngine* clone() const override { return new PictureEngine(m_paint, m_grid); }
    QString key() const override { return QStringLiteral("emblazer-picture"); }

private:
    QImage Picture(QSize size, QIcon::Mode mode) const
    {
        // The grid's proportions are kept; the picture sits centred in what is asked for.
        const QSize fitted = m_grid.scaled(size, Qt::KeepAspectRatio);
        // A very narrow request can shrink to nothing on one side, and a painter cannot work on an
        // empty image, hence at least one pixel each way.
        QImage picture = Render(m_paint, m_grid, fitted.expandedTo(QSize(1, 1)));
        if (mode == QIcon::Disabled)
            picture = Disabled(picture);
        if (fitted == size)
            return picture;
        QImage framed(size, QImage::Format_ARGB32_Premultiplied);
        framed.fill(Qt::transparent);
        QPainter p(&framed);
        // For a 16 x 15 grid in 32 x 32 the picture is 32 x 30 and starts one pixel down. An odd
        // pixel left over goes to the right or the bottom.
        p.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, picture);
        return framed;
    }

    std::function<void(QPainter&)> m_paint;
    QSize m_grid;
};

void PaintApplication(QPainter& p)
{
    // A receipt printer in a 48-unit grid, a ticket with the logo coming out of it.
    const QColor edge(30, 30, 40);
    // This pen outlines the ticket and, further down, the printer's body too; the fillRect calls
    // between them ignore it.
    p.setPen(QPen(edge, 1.5));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(QRectF(13, 2, 22, 28));
    LogoMark(p, 18, 6, 12, 12, QColor(0, 0, 0));
    p.fillRect(QRectF(17, 21, 14, 1.5), QColor(120, 120, 120));
    p.fillRect(QRectF(17, 24, 10, 1.5), QColor(120, 120, 120));
    // The gradient is laid out in grid units and reaches slightly past the body, which runs from
    // 24 to 45. The body is painted after the ticket and hides its lower end.
    QLinearGradient body(0, 22, 0, 46);
    body.setColorAt(0, QColor(90, 110, 160));
    body.setColorAt(1, QColor(40, 55, 95));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 24, 42, 21), 4, 4);
    p.fillRect(QRectF(11, 28, 26, 3), QColor(15, 15, 25));
    p.setBrush(QColor(60, 220, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(36, 37, 4, 4));
}

void PaintDocument(QPainter& p)
{
    const QColor edge(30, 30, 40);
    p.setPen(QPen(edge, 1.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawPolygon(QPolygonF({{8, 2}, {31, 2}, {41, 12}, {41, 46}, {8, 46}}));
    p.setBrush(QColor(210, 215, 225));
    // The fold is the triangle that the page's outline cuts off between (31, 2) and (41, 12),
    // turned inward.
    p.drawPolygon(QPolygonF({{31, 2}, {31, 12}, {41, 12}}));
    LogoMark(p, 14, 17, 20, 20, QColor(0, 0, 0));
    p.fillRect(QRectF(12, 40, 25, 2), QColor(90, 110, 160));
}

constexpr QSize kIconGrid(48, 48);

} // namespace

// The painter must already be scaled so that one unit is one unit of the grid. A command without a
// picture paints nothing and leaves the painter untouched.
void PaintButtonPicture(QPainter& painter, UINT command, PictureStyle style, QSize grid)
{
    const auto& pictures = Pictures();
    const auto it = pictures.find(command);
    if (it == pictures.end())
        return;
    painter.save();
    // Most pictures are drawn for the palettes' 16 x 15 grid, and a taller grid centres them.
    const int rows = DrawnForToolbarGrid(command) ? kToolbarButtonSize.height() : kPaletteButtonSize.height();
    // A picture of 15 rows in a grid of 16 moves down by half a unit; in a grid of its own height
    // it stays put. The half unit takes its straight edges off whole pixels at scale 1, which the
    // pictures of 16 rows avoid.
    painter.translate(0, (grid.height() - rows) / 2.0);
    it->second(painter, Ink{style});
    painter.restore();
}

QIcon ButtonIcon(UINT command, PictureStyle style, QSize grid)
{
    // The engine keeps copies of the command, style and grid, so it can paint at any later time,
    // and the icon owns the engine. An unknown command gives an icon that paints as transparent.
    return QIcon(new PictureEngine([=](QPainter& p) { PaintButtonPicture(p, command, style, grid); }, grid));
}

QImage ButtonStrip(UINT bitmap, int scale)
{
    std::vector<UINT> commands;
    PictureStyle style = PictureStyle::Colour;
    QSize grid = kPaletteButtonSize;
    // The main toolbar has a strip in colour and in its own grid. Separators take no cell, so
    // positions in the strip count buttons alone.
    if (bitmap == 128)
    {
        grid = kToolbarButtonSize;
        for (UINT id : MainToolbarButtons())
            if (id != kToolbarSeparator)
                commands.push_back(id);
    }
    for (const PaletteResource& palette : Palettes())
        if (bitmap == palette.colourBitmap || bitmap == palette.plainBitmap)
        {
            commands = palette.buttons;
            // The palette's two bitmaps hold the same buttons in the same order and differ in
            // style.
            style = bitmap == palette.colourBitmap ? PictureStyle::Colour : PictureStyle::Plain;
        }
    // An unknown bitmap has found no commands by now, and it or a scale below 1 gives a null
    // image.
    if (commands.empty() || scale < 1)
        return QImage();
    QImage strip(int(commands.size()) * grid.width() * scale, grid.height() * scale,
                 QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before the loop, so that the clip, the pictures and the steps between cells are all in
    // grid units.
    p.scale(scale, scale);
    for (UINT id : commands)
    {
        p.save();
        // Strokes that reach past the cell are cut off rather than running into the neighbouring
        // button. The restore lifts the clip again before the next cell.
        p.setClipRect(QRect(QPoint(0, 0), grid));
        PaintButtonPicture(p, id, style, grid);
        p.restore();
        // Done outside the save and restore, so the steps add up and the cells follow one another
        // from left to right.
        p.translate(grid.width(), 0);
    }
    return strip;
}

QIcon ApplicationIcon()
{
    return QIcon(new PictureEngine(PaintApplication, kIconGrid));
}

QIcon DocumentIcon()
{
    return QIcon(new PictureEngine(PaintDocument, kIconGrid));
}

QImage ApplicationIconImage(int size)
{
    // Painted directly, without the fitting that an icon does: the grid and the image are both
    // square, so nothing is distorted.
    return Render(PaintApplication, kIconGrid, QSize(size, size));
}

QImage DocumentIconImage(int size)
{
    return Render(PaintDocument, kIconGrid, QSize(size, size));
}

} // namespace res
