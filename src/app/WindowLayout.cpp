// SPDX-License-Identifier: Apache-2.0
#include "WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace winlayout {

QSize FitSize(QSize content, QSize decoration, int scrollBar, QSize room)
{
    // Decoration larger than room would give a negative size; at 0 the result is then the bare
    // decoration, which exceeds room.
    const QSize avail = (room - decoration).expandedTo(QSize(0, 0));
    bool horizontal = content.width() > avail.width();
    bool vertical = content.height() > avail.height();
    // A bar takes its thickness from the other direction, which may then need its own bar.
    if (horizontal)
    {
        content.rheight() += scrollBar;
        // With content 300x200, 250x210 available and a bar of 15, the width overflows, the height
        // becomes 215 and now overflows too, so both bars are needed and the view gets 250x210.
        vertical = content.height() > avail.height();
    }
    if (vertical)
    {
        content.rwidth() += scrollBar;
        if (!horizontal && content.width() > avail.width())
            content.rheight() += scrollBar;
    }
    return content.boundedTo(avail) + decoration;
}

QPoint KeepInside(QPoint position, QSize size, QRect area)
{
    auto place = [](int at, int length, int start, int span) {
        // This case also keeps std::clamp valid, whose lower bound must not exceed its upper one.
        if (length >= span)
            return start;
        return std::clamp(at, start, start + span - length);
    };
    return {place(position.x(), size.width(), area.left(), area.width()),
            place(position.y(), size.height(), area.top(), area.height())};
}

std::vector<QRect> Cascade(int count, QSize area, QPoint step, QSize minimum)
{
    std::vector<QRect> places;
    QPoint at(0, 0);
    for (int i = 0; i < count; ++i)
    {
        QSize room(area.width() - at.x(), area.height() - at.y());
        // The test for the corner avoids a pointless restart when the area itself is below
        // minimum. With an area of 100x100, steps of 20 and a minimum of 50, windows start at 0,
        // 20 and 40; 60 would leave only 40, so the fourth is back at 0.
        if (at != QPoint(0, 0) && (room.width() < minimum.width() || room.height() < minimum.height()))
        {
            at = QPoint(0, 0);
            room = area;
        }
        places.emplace_back(at, room);
        at += step;
    }
    return places;
}

std::vector<QRect> Tile(int count, QSize area)
{
    std::vector<QRect> places;
    if (count <= 0)
        return places;
    // Five windows give 3 columns and 2 rows, the last row holding 2. The early return keeps
    // columns from being 0 in the division below.
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    // Edges by proportion, so that the tiles meet and end exactly at the area's edges.
    auto edge = [](int index, int parts, int span) { return index * span / parts; };
    for (int i = 0; i < count; ++i)
    {
        const int row = i / columns;
        const int inRow = row == rows - 1 ? count - row * columns : columns;
        const int column = i % columns;
        const QPoint topLeft(edge(column, inRow, area.width()), edge(row, rows, area.height()));
        // The end is exclusive and equals the next tile's start: a width of 100 in 3 parts has
        // edges 0, 33, 66 and 100.
        const QPoint end(edge(column + 1, inRow, area.width()), edge(row + 1, rows, area.height()));
        places.emplace_back(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    }
    return places;
}

} // namespace winlayout
