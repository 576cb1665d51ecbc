// SPDX-License-Identifier: Apache-2.0
#pragma once
// The parallel port library: a one-way printer port (/dev/lpN, or a FIFO for the emulator).

#include "PortAccess.h"
#include "framework/CString.h"
#include <memory>

class CEvent;
class CLoadCfgPrnFile;

class CPvPComAm {
public:
    // nRetries and nTimeoutSeconds: 15 and 30 from the program (see docs/port-protocol.md).
    CPvPComAm(const CString& portName, int nRetries, int nTimeoutSeconds);
    virtual ~CPvPComAm();
    CPvPComAm(const CPvPComAm&) = delete;
    CPvPComAm& operator=(const CPvPComAm&) = delete;

    // Opens the port's device, which must be a character device or a FIFO (never a regular file).
    BOOL InitLptComPort(CLoadCfgPrnFile* cfg);
    // Why the last InitLptComPort failed (kind None after a successful open).
    ports::OpenFailure LastOpenFailure() const;
    CString Get_m_strLptName() const;
    BOOL CloseLptPort();

    BOOL SendCommandToComm(const BYTE* bytes, DWORD length);
    BOOL SendPacketToComm(const BYTE* bytes, DWORD length);
    // Sends in slices of sliceSize bytes (20 from the program).
    BOOL SendPacketToCommSize(const BYTE* bytes, DWORD length, int sliceSize);
    BOOL NewSendCommandToCom(const CString& key);
    BOOL NLfOutput(int count);

    bool IsOpen() const;

    // A job's cancel: while it is set, every send and the retries of an open fail at once, and a
    // send that is waiting wakes and fails.
    void SetCancelEvent(std::shared_ptr<CEvent> cancel);

protected:
    struct Impl;
    std::unique_ptr<Impl> d;
};
