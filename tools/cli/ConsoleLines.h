// SPDX-License-Identifier: Apache-2.0
#pragma once
// The lines a program without windows writes for a message box and for a question it answers from
// the user's flags: the console's user-interface service and the commands that ask on Qt Core
// alone write the same.

#include <QString>

namespace cli {

// "CAPTION: TEXT"; a box without a caption is the program's.
inline QString BoxLine(const QString& caption, const QString& text)
{
    return (caption.isEmpty() ? QStringLiteral("Emblazer") : caption) + QStringLiteral(": ") + text;
}

inline constexpr const char* kAnsweredYes = "Answered Yes (--yes).";
inline constexpr const char* kAnsweredNo = "Answered No (give --yes to answer Yes).";

} // namespace cli
