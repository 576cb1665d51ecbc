// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a printer's protocol needs of the road under it: bounded writes and reads that wake on a
// cancel event, a way to drop stale input and to notice a line that has gone. The serial, USB and
// parallel roads run on a device (SerialLine), the network road on a TCP connection (TcpLine).

#include "framework/Types.h"
#include <cstddef>
#include <memory>

class CEvent;

class ByteLine {
public:
    virtual ~ByteLine() = default;

    virtual bool IsOpen() const = 0;
    // The line reported its end (EOF, an unplugged device, a reset connection): every later
    // operation fails until it is opened again.
    virtual bool IsLost() const = 0;
    virtual void Close() = 0;
    // The event that cuts every wait short; none: the waits run their time-outs.
    virtual void SetCancel(std::shared_ptr<CEvent> cancel) = 0;
    // Writes every byte; fails when the other side takes none for timeoutMs.
    virtual bool Write(const BYTE* bytes, size_t length, int timeoutMs) = 0;
    // Reads up to length bytes: the first within firstMs, each later one within gapMs of the one
    // before (gapMs < 0: no gap limit), all within totalMs. Returns the count read.
    virtual size_t Read(BYTE* buffer, size_t length, int firstMs, int gapMs, int totalMs) = 0;
    // Discards input that arrived before a query.
    virtual void FlushInput() = 0;
    // False when the other side is gone (seen without reading a byte the protocol wants).
    virtual bool CheckAlive() = 0;
};
