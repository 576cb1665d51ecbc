// SPDX-License-Identifier: Apache-2.0
#include "ProgressText.h"

#include <sys/ioctl.h>
#include <unistd.h>

// Fits the ports' progress into one terminal row by dropping entries from the end, for a width
// read from the terminal.
QByteArray ProgressText(QList<QByteArray> entries, int columns)
{
    if (entries.isEmpty())
        return QByteArray();
    const qsizetype all = entries.size();
    for (;;)
    {
        QByteArray text = "sending " + entries.join("  ");
        if (entries.size() < all)
            text += "  +" + QByteArray::number(all - entries.size()) + " more";
        if (columns <= 0 || text.size() < columns)
            return text;
        // A lone entry is cut instead: 20 columns leave 19 bytes, one short of the edge.
        if (entries.size() == 1)
            return text.left(columns - 1);
        entries.removeLast();
    }
}

int TerminalColumns(std::FILE* stream)
{
    winsize size = {};
    return ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 ? int(size.ws_col) : 0;
}
