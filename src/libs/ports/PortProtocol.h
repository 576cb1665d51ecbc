// SPDX-License-Identifier: Apache-2.0
#pragma once
// The bytes the port libraries send to a printer and the replies they accept (docs/port-protocol.md).
// The printer emulator answers the same table.

#include "framework/Types.h"
#include <array>

namespace protocol {

// DLE EOT n: real-time status. The reply is one byte with bits 1 and 4 set and bits 0 and 7 clear.
constexpr BYTE kDle = 0x10, kEot = 0x04;
constexpr BYTE kStatusMask = 0x93, kStatusFixed = 0x12;
constexpr BYTE kStatusOffline = 0x08;   // n = 1, bit 3: the printer is off line (cover open, paper out)
constexpr BYTE kStatusCoverOpen = 0x04; // n = 2, bit 2: the cover is open
constexpr BYTE kStatusPaperStop = 0x20; // n = 2, bit 5: printing stopped for want of paper
constexpr BYTE kStatusPaperEnd = 0x60;  // n = 4, bits 5 and 6: the paper roll has ended
inline bool IsStatusByte(BYTE b) { return (b & kStatusMask) == kStatusFixed; }

// GS I n: identification.
constexpr BYTE kGs = 0x1D, kIdent = 0x49;
constexpr BYTE kIdModel = 0x01;       // one byte: the model code (also asked as '1', 0x31)
constexpr BYTE kIdModelAscii = 0x31;
constexpr BYTE kIdRelease = 0x03;     // firmware release text, ended by NUL
constexpr BYTE kIdSubModel = 0x04;    // one byte: the sub-model ("Csubmodel" of the bundled list)
constexpr BYTE kIdSecondCode = 0x05;  // one byte: the second model code
constexpr BYTE kIdJuvRelease = 0x06;  // JUV92 release text, ended by NUL
constexpr int kMaxReleaseText = 32;

// ESC 0xFE 'S' n: line speed. The printer answers kAck at the old speed, then changes.
constexpr BYTE kEsc = 0x1B, kSpeedPrefix = 0xFE, kSpeedTag = 0x53;
constexpr BYTE kAck = 0xAA;
constexpr BYTE kNak = 0x55; // an acknowledged store that the printer refused
constexpr std::array<DWORD, 5> kSpeeds = {9600, 19200, 38400, 57600, 115200}; // index = n
inline int SpeedCode(DWORD baud)
{
    for (size_t i = 0; i < kSpeeds.size(); ++i)
        if (kSpeeds[i] == baud)
            return int(i);
    return -1;
}

constexpr BYTE kLineFeed = 0x0A;

} // namespace protocol
