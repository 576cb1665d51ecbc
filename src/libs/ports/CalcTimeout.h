// SPDX-License-Identifier: Apache-2.0
#pragma once
// The serial port's time-out record: five 32-bit values, passed by value. Callers change only
// the third (reply time-out, ms) and the fourth (write time per byte, ms) and put a saved record
// back afterwards.

#include "framework/Types.h"

struct _CalcTimeout {
    DWORD dwReadInterval = 50;        // longest gap between two reply bytes, ms
    DWORD dwReadPerByte = 0;          // added to the reply time-out for each byte asked for, ms
    DWORD dwReplyTimeout = 1000;      // reply time-out, ms
    DWORD dwWritePerByte = 0;         // added to the write time-out for each byte, ms
    DWORD dwWriteConstant = 2000;     // margin of the write time-out, ms

    bool operator==(const _CalcTimeout&) const = default;
};
