// SPDX-License-Identifier: Apache-2.0
#pragma once
// How large a logo can be, and the printer-file values that give its size, slot count and model
// code, read against those bounds. The bounds are what real printers have, with room to spare; a value
// beyond them is a damaged or hostile file, refused before anything is allocated for it.

#include "document/raw/PictureLimits.h"
#include "framework/Types.h"
#include <QSize>
#include <QString>

class CLoadCfgPrnFile;

namespace logolimits {

constexpr DWORD kMinDotX = 8; // a narrower logo has no whole byte in its rows
constexpr DWORD kMaxDotX = 4096;
constexpr DWORD kMinDotY = 1;
constexpr DWORD kMaxDotY = 4096;
// Dots of a whole logo (2048 x 2048: 512 KiB of printer data). It bounds pictures too, since any
// picture opened becomes a logo of its own size.
constexpr qint64 kMaxDots = picturelimits::kMaxDots;
constexpr DWORD kMinLogos = 1;
constexpr DWORD kMaxLogos = 99; // the numbered print keys have two digits
constexpr DWORD kMaxModelCode = 0xFFFF; // as in the autodetection list

// "PATH is too large: W × H dots, the limit is N dots".
QString TooManyDots(const QString& path, qint64 width, qint64 height);

enum class Read { Ok, Missing, Unusable };

// "DotX" and "DotY" of a printer file. Missing or Unusable (not a number, out of range, or the two
// give too many dots) come with a sentence naming the file and the key in problem.
Read ReadLogoSize(const CLoadCfgPrnFile& cfg, DWORD& dotX, DWORD& dotY, QString& problem);
// "NLoghi", the same way; count is left as it was unless Ok.
Read ReadLogoCount(const CLoadCfgPrnFile& cfg, DWORD& count, QString& problem);
// "GSImodel", the same way.
Read ReadModelCode(const CLoadCfgPrnFile& cfg, DWORD& code, QString& problem);

} // namespace logolimits
