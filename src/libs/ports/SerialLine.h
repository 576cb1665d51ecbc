// SPDX-License-Identifier: Apache-2.0
#pragma once
// A byte line on a file descriptor: a serial device or pseudo-terminal (termios), a usblp device or a
// FIFO. Non-blocking underneath; every read and write has a deadline. A line that reports EOF, EIO or
// ENODEV is lost: every later operation fails until it is closed and opened again.
// Every wait also wakes on the cancel event handed to the line: once it is set, reads, writes and
// drains fail at once, without marking the line lost.

#include "ByteLine.h"
#include "framework/Types.h"
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <memory>

class CEvent;

class SerialLine : public ByteLine {
public:
    // NotAPort: the path is neither a character device nor a FIFO (a regular file is never written).
    enum class OpenResult { Ok, NoDevice, NoPermission, Busy, NotAPort, Failed };

    SerialLine() = default;
    ~SerialLine() override { Close(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens read/write (or write only), non-blocking, without becoming the controlling terminal.
    // A terminal is put into raw 8N1 mode at the given speed. Exclusive: a device that another
    // program holds (its lock, or its exclusive mode) is Busy, and while this line holds it, others
    // find it so (flock and TIOCEXCL, which Close() lifts).
    OpenResult Open(const QString& path, bool writeOnly, DWORD baud, int* error = nullptr, bool exclusive = false);
    void Close() override;
    bool IsOpen() const override { return m_fd >= 0; }
    bool IsTerminal() const { return m_bTerminal; }
    // A write on a terminal lasts at least its bytes' line time (on by default). Off for a line
    // that has no speed: a pseudo-terminal standing in for a USB printer.
    void SetLineTimed(bool on) { m_bLineTimed = on; }
    bool IsLost() const override { return m_bLost; }
    int LastError() const { return m_nLastError; }
    QString Path() const { return m_path; }

    // The event that cuts every wait short (a job's cancel); none: the waits run their time-outs.
    void SetCancel(std::shared_ptr<CEvent> cancel) override;
    bool Cancelled() const;
    // Pauses for ms unless the cancel is set first; false when cancelled.
    bool Pause(int ms);

    static bool IsSupportedSpeed(DWORD baud);
    bool SetSpeed(DWORD baud);
    DWORD Speed() const { return m_dwBaud; }
    // 0 none, 1 RTS/CTS.
    bool SetHardwareFlow(bool on);

    // The most a device buffer may hold ahead of a write (pseudo-terminals take 11 to 18 KB).
    static constexpr size_t kMaxBufferedAhead = 64 * 1024;
    // The most a device frees at once as its buffer empties.
    static constexpr size_t kRefillChunk = 4096;

    // Writes every byte and waits until they have left the port. On a terminal that is also no sooner
    // than their line time at the current speed after the line was free: a pseudo-terminal takes
    // kilobytes at once and reports them gone, where a serial line sends them at its speed, so a
    // sender (and its progress) keeps to the line and never runs ahead of the printer by more than
    // what is being written. It fails when the device takes no
    // byte for timeoutMs + the line time of kRefillChunk, and in any case after that + the line
    // time of kMaxBufferedAhead.
    bool Write(const BYTE* bytes, size_t length, int timeoutMs) override;
    // Reads up to length bytes: the first within firstMs, each later one within gapMs of the one
    // before (gapMs < 0: no gap limit), all within totalMs. Returns the count read.
    size_t Read(BYTE* buffer, size_t length, int firstMs, int gapMs, int totalMs) override;
    // Discards unread input. On a device that is no terminal it reads the input away: at most
    // kMaxDrainBytes, for at most kMaxDrainMs, and not once the cancel is set, so a device that
    // never runs dry (/dev/zero) ends the drain too.
    void FlushInput() override;
    static constexpr size_t kMaxDrainBytes = 64 * 1024;
    static constexpr int kMaxDrainMs = 200;
    // Discards unread input and output not yet sent.
    void Purge();

    // Modem lines (TIOCM_* bits). 1 read, 0 not available (a pseudo-terminal answers ENOTTY), -1 failed.
    int ModemLines(int& lines);
    // False when the peer is gone (hang-up seen without reading).
    bool CheckAlive() override;

    // Time the bytes take on the line at the current speed, in ms (10 bits a byte).
    int LineTimeMs(size_t bytes) const;

private:
    void MarkLost(int error);
    bool WaitDrained(int stallMs, qint64 hardDeadline);
    // Pauses until the bytes written so far have had their line time; false when cancelled.
    bool WaitLineTime();
    static constexpr int kCancelled = -2;
    // poll() on the line and the cancel: poll's result for the line, or kCancelled.
    int WaitFor(short events, int timeoutMs, short& revents);

    int m_fd = -1;
    bool m_bTerminal = false;
    bool m_bExclusive = false;
    bool m_bLost = false;
    int m_nLastError = 0;
    DWORD m_dwBaud = 9600;
    bool m_bLineTimed = true;
    // When the last byte written will have left the line at its speed (microseconds, NowUs clock).
    qint64 m_lineFreeUs = 0;
    QString m_path;
    std::shared_ptr<CEvent> m_cancel;
};
