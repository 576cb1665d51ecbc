// SPDX-License-Identifier: Apache-2.0
#pragma once
// How a printer keeps its logos, as its printer file says ("LogoForm"), and how the logo's dots are
// laid out in the data it takes ("LogoLayout"). A file that names no form is one of the maker's
// printers, whose transfer the program's model lists choose.

#include <QString>
#include <optional>

namespace printerform {

enum class Form { Maker, Keyed, Legacy };
enum class Layout { Rows, Columns };

// "maker", "keyed", "legacy"; nullopt for any other text.
std::optional<Form> ParseForm(const QString& text);
// "rows", "columns".
std::optional<Layout> ParseLayout(const QString& text);
QString FormName(Form form);

// Bytes of a DotX x DotY logo in a layout: rows of DotX / 8 whole bytes, or columns of DotY dots in
// bands of 8 (the last band padded).
qint64 DataLength(qint64 dotX, qint64 dotY, Layout layout);

} // namespace printerform
