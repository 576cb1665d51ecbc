// SPDX-License-Identifier: Apache-2.0
#pragma once
// The serial port library: a printer on a serial line (CsComAm, and CCsGenericPrn for jobs and
// printing). Every operation returns nonzero on success; nothing blocks past its time-out.
// The bytes of each query and the replies accepted are in docs/port-protocol.md.

#include "CalcTimeout.h"
#include "PortAccess.h"
#include "framework/CString.h"
#include <cstddef>
#include <memory>

class CEvent;
class CWnd;
class CLoadCfgPrnFile;
class CLogFile;
class SerialLine;

class CsComAm {
public:
    CsComAm();
    virtual ~CsComAm();
    CsComAm(const CsComAm&) = delete;
    CsComAm& operator=(const CsComAm&) = delete;

    // Opens the port (a classic name such as COM1, mapped to a device) at the configured speed, for
    // this object alone: a port that another program (or object) holds fails, and IsPortInUse() says
    // so. nMode is 1; the log file receives the library's own lines (started anew at its first
    // open in this run, the previous runs kept, then appended to); cfg answers commands by name.
    virtual BOOL InitThisObject(CWnd* pView, const CString& portName, int nMode, const CString& logFile,
                                CLoadCfgPrnFile* cfg);
    // "COM1: 9600,N,8,1" style text of the current settings. Any thread (the port pane) may read it
    // and the speed while the job's thread works the port.
    CString Get_m_strSerConfig() const;
    // The speed the object holds (set by InitThisObject, detection and SetAutomaticComPort).
    DWORD GetBaudRate() const;
    BOOL PubSetBaudRate(DWORD baud);
    BOOL DeInitializePort();

    // 0 when the printer does not answer the status query.
    BOOL GetStatusPrinter(int n = 0);
    // Reads the modem lines; a nonzero result refuses the printer (status tells why). Lines that
    // cannot be read, or CTS and DSR low ever since the port opened (a three-wire cable), are "not
    // wired": result 0.
    BOOL GetCtsStatusPrinter(DWORD& status, int flag);

    BOOL GetCurrentTimeoutSystem(_CalcTimeout& timeouts) const;
    BOOL SetNewTimeoutSystem(_CalcTimeout timeouts);

    // Tries the speeds until a printer answers with the given model code; posts message (lParam 1)
    // to pView when the speed changed.
    BOOL PubAutodetectBaudRate(BYTE modelCode, CWnd* pView, int a, int b, UINT message);
    // The same with a list of model codes; index receives the entry that answered.
    BOOL PubAutodetectBaudRateLightType(const BYTE* codes, BYTE count, int& index, CWnd* pView, int a, int b,
                                        BYTE flow, UINT message);

    // "C1152XXnoP8bt", "C0384XXnoP8bt", "C38400XXnoP8bt", "C19200XXnoP8bt", "C9600XXnoP8bt".
    BOOL SetAutomaticComPort(const CString& config);
    BOOL SetAutomaticComPort(const CString& config, WORD code, CWnd* pView, int a, int b, UINT message);

    BOOL GetModelToThePrinter(BYTE& code);
    BOOL GetReleaseSwStampante(CString& release);
    BOOL GetReleaseFirmwareJuv92(CString& release);
    // 0 when the printer is off: the line hung up or is gone, a send has failed since the port
    // opened, or CTS and DSR were seen up and are both down now. Lines that never came up are not
    // wired, which is no sign of a printer that is off. Sends no bytes.
    BOOL IsPrinterOn(int n = 0);

    // Sends the bytes and waits until they have left the port.
    BOOL SendCommandToComm(const BYTE* bytes, DWORD length);
    // Sends, then reads up to replyLength bytes (in: capacity, out: received) within the reply
    // time-out; value receives the first reply byte.
    BOOL SendCommandToComm(const BYTE* bytes, DWORD length, BYTE* reply, DWORD& replyLength, DWORD& value);
    BOOL SendCommandToCommPack(const BYTE* bytes, DWORD length, DWORD packSize, BYTE* reply, DWORD& replyLength,
                               DWORD& value);
    // Reads count bytes (in: wanted, out: read) within the time-outs.
    BOOL WaitTimeoutReadNBytes(BYTE* buffer, DWORD& count, DWORD& a, DWORD& b);

    // Sends the bytes, then reads a reply of unknown length (up to capacity, until the line stays
    // quiet); replyLength receives the count. FALSE when the bytes could not be sent.
    BOOL SendCommandReadReply(const BYTE* bytes, DWORD length, BYTE* reply, DWORD capacity, DWORD& replyLength);
    // Sends a command of the printer configuration by key.
    BOOL NewSendCommandToCom(const CString& key);
    // The same, then reads its reply into reply (capacity bytes); replyLength receives the count.
    BOOL NewSendCommandToCom(const CString& key, BYTE* reply, DWORD capacity, DWORD& replyLength);
    template <std::size_t N>
    BOOL NewSendCommandToCom(const CString& key, BYTE (&reply)[N], DWORD& replyLength)
    {
        return NewSendCommandToCom(key, reply, DWORD(N), replyLength);
    }
    BOOL NLfOutput(int count);
    // Aborts and clears the transmit and receive queues; 0 when the port is not open.
    BOOL PurgeComm();

    bool IsOpen() const;
    // The last InitThisObject failed because another program holds the port.
    bool IsPortInUse() const;
    // Why the last InitThisObject failed (kind None after a successful open).
    ports::OpenFailure LastOpenFailure() const;
    CString GetPortName() const;
    CString GetDevicePath() const;

    // A job's cancel: while it is set, every read, write, drain and pause of this object fails at
    // once, and one that is waiting wakes and fails. It stays with the object until replaced.
    void SetCancelEvent(std::shared_ptr<CEvent> cancel);

protected:
    // The modem lines (TIOCM_* bits): 1 read, 0 not available on this device, -1 failed.
    virtual int ReadModemLines(int& lines);

    struct Impl;
    std::unique_ptr<Impl> d;

private:
    enum class LineState { Up, NotWired, Down, Failed };
    LineState ModemLineState(int& lines);
};

class CCsGenericPrn : public CsComAm {
public:
    CCsGenericPrn() = default;
};
