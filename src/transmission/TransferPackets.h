// SPDX-License-Identifier: Apache-2.0
#pragma once
// How one transfer cuts its bytes into packets and sends each.

#include "framework/CString.h"
#include <functional>

struct TransferPackets {
    // Names the transfer in its log lines ("[CEmblazerView::<method>] Block data: ...").
    CString method;
    DWORD size = 2048;
    // Zero bytes added to a partial last packet.
    DWORD fill = 0;
    // The begin line carries the count of whole packets.
    bool countInBeginLine = false;
    // Sends n bytes from p: p + n, or null when they did not go out.
    std::function<BYTE*(BYTE* p, DWORD n)> send;
};
