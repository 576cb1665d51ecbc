// SPDX-License-Identifier: Apache-2.0
#include "PrinterForm.h"

namespace printerform {

// Translates a printer file's logo words into enum values, and a form back into its word, and
// sizes the logo's data. Parsing trims white space but minds case, so " keyed " is accepted while
// "Keyed" gives nullopt.
std::optional<Form> ParseForm(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("maker"))
        return Form::Maker;
    if (t == QLatin1String("keyed"))
        return Form::Keyed;
    if (t == QLatin1String("legacy"))
        return Form::Legacy;
    return std::nullopt;
}

std::optional<Layout> ParseLayout(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("rows"))
        return Layout::Rows;
    if (t == QLatin1String("columns"))
        return Layout::Columns;
    return std::nullopt;
}

QString FormName(Form form)
{
    switch (form)
    {
    case Form::Keyed: return QStringLiteral("keyed");
    case Form::Legacy: return QStringLiteral("legacy");
    // Maker leaves the switch, so the return below also answers a value outside the enum.
    case Form::Maker: break;
    }
    return QStringLiteral("maker");
}

qint64 DataLength(qint64 dotX, qint64 dotY, Layout layout)
{
    // 0 is a valid length, so a negative size is told apart by -1.
    if (dotX < 0 || dotY < 0)
        return -1;
    // The width is cut to whole bytes in both layouts: 20 x 10 dots take 2 * 10 = 20 bytes as
    // rows, and 16 * 2 = 32 bytes as columns, where 10 dots need two bands.
    return layout == Layout::Columns ? (dotX / 8) * 8 * ((dotY + 7) / 8) : (dotX / 8) * dotY;
}

} // namespace printerform
