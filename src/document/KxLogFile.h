// SPDX-License-Identifier: Apache-2.0
#pragma once
// The KX log file's byte rules: the 8.3 file name and the closing checksum. Pure code.

#include "framework/CString.h"
#include "libs/buffer/BufferUC.h"

namespace kxfile {

constexpr DWORD kHeaderSize = 48;
constexpr int kNameLength = 12; // eight characters, ".log"

enum class NameFix { Kept, Shortened, Padded };

// The twelve-character name for a chosen name ending in a four-character extension: a longer one
// keeps the first eight characters before the extension, a shorter one is padded with '_' to
// eight; both end in ".log". A twelve-character name stays as it is.
CString DosName(const CString& chosen, NameFix& fix);

// The two's complement of the sum of the bytes taken as 16-bit little-endian words (an odd last
// byte is a low byte): with it appended, low byte first, the words of an even-length body sum to 0.
WORD Checksum(const BYTE* bytes, DWORD count);

} // namespace kxfile
