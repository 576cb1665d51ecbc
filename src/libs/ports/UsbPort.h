// SPDX-License-Identifier: Apache-2.0
#pragma once
// The USB printer library: a printer on a usblp device (/dev/usb/lp*), readable and writable.
// The installed-printer window binds an object to one printer before it is used. The printer's
// protocol runs on a ByteLine: a network printer (CPvNetComAm) speaks it over TCP.

#include "PortAccess.h"
#include "ByteLine.h"
#include "framework/CString.h"
#include <memory>

class CEvent;

class CPvComAm {
public:
    CPvComAm();
    virtual ~CPvComAm();
    CPvComAm(const CPvComAm&) = delete;
    CPvComAm& operator=(const CPvComAm&) = delete;

    // Binds the object to an installed printer by name (as the printer list shows it).
    // The device must be a character device or a FIFO (never a regular file).
    virtual BOOL BindPrinter(const CString& printerName);
    // Why the last BindPrinter failed (kind None after a successful open).
    ports::OpenFailure LastOpenFailure() const;
    CString GetPrinterName() const;
    CString GetDevicePath() const;
    // TRUE while the object holds its printer's device open and the device is still there.
    BOOL IsBound();

    // Returns the count written, which callers compare with the length.
    DWORD UsbWrite(const BYTE* bytes, DWORD length, DWORD& written);
    BYTE GetPrinterGSI();
    // A second model code; flag nonzero when the printer answered.
    BYTE GetPrinterGSI5(BOOL& flag);
    // The printer's firmware release text (as the serial library reads it); FALSE when the printer
    // gave no reply.
    BOOL GetReleaseSwStampante(CString& release);
    // Sends a command and reads its reply (up to capacity bytes within the reply time-out);
    // replyLength receives the count. FALSE when the command could not be sent.
    BOOL SendCommandWithReply(const BYTE* bytes, DWORD length, BYTE* reply, DWORD capacity, DWORD& replyLength);
    BOOL NLfOutput(int count);

    // The bounds of a write (while the printer takes no byte) and of a reply's first byte, ms.
    static constexpr int kDefaultWriteTimeoutMs = 10000;
    static constexpr int kDefaultReplyTimeoutMs = 1000;
    void SetTimeouts(int writeMs, int replyMs);

    // A job's cancel: while it is set, every write and query fails at once, and one that is
    // waiting wakes and fails. The object outlives jobs: each job hands it its own event.
    void SetCancelEvent(std::shared_ptr<CEvent> cancel);

protected:
    // The line the protocol runs on from now on (the object's own usblp line until then); the
    // caller keeps it alive as long as this object.
    void UseLine(ByteLine* line);
    // What GetPrinterName and GetDevicePath answer.
    void SetBinding(const CString& name, const CString& device);

    struct Impl;
    std::unique_ptr<Impl> d;
};
