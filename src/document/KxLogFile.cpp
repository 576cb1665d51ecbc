// SPDX-License-Identifier: Apache-2.0
#include "KxLogFile.h"

#include <algorithm>

namespace kxfile {

CString DosName(const CString& chosen, NameFix& fix)
{
    const int n = chosen.GetLength();
    if (n == kNameLength)
    {
        fix = NameFix::Kept;
        return chosen;
    }
    // "abc.log" gives the stem "abc" and becomes "abc_____.log"; a name of four characters or
    // fewer leaves an empty stem and ends as eight underscores.
    CString stem = chosen.Left(std::max(0, n - 4));
    if (n > kNameLength)
    {
        fix = NameFix::Shortened;
        stem = stem.Left(8);
    }
    else
    {
        fix = NameFix::Padded;
        while (stem.GetLength() < 8)
            stem += "_";
    }
    return stem + ".log";
}

WORD Checksum(const BYTE* bytes, DWORD count)
{
    quint32 sum = 0;
    // The bytes 01 02 03 add up to 0x0201 + 0x0003 = 0x0204, so the result is 0xFDFC.
    for (DWORD i = 0; i < count; ++i)
        sum += (i & 1) ? quint32(bytes[i]) << 8 : quint32(bytes[i]);
    return WORD((0x10000u - (sum & 0xFFFFu)) & 0xFFFFu);
}

} // namespace kxfile
