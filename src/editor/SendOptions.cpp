// SPDX-License-Identifier: Apache-2.0
#include "SendOptions.h"

#include <QStringList>

// Pairs each flag with its name in a fixed table, gathers the names whose flag is on and joins
// them with commas, so the table's order is the order of the words.
CString DescribeSendOptions(const SendOptions& options)
{
    const std::pair<bool, const char*> named[] = {
        {options.reverseImage, "Reverse Image"}, {options.reverseRow, "Reverse Row"},
        {options.reverseColor, "Reverse Color"}, {options.thinFrame, "Thin Frame"},
        {options.boldFrame, "Bold Frame"},       {options.doubleFrame, "Double Frame"},
    };
    QStringList set;
    for (const auto& [on, name] : named)
        if (on)
            set << QString::fromLatin1(name);
    return set.isEmpty() ? CString() : CString(QStringLiteral("Printed with: ") + set.join(QStringLiteral(", ")));
}
