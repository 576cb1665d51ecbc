// SPDX-License-Identifier: Apache-2.0
#pragma once
// A log file: one stamped line per call, safe to use from any thread.

#include "framework/CString.h"
#include <QFile>
#include <mutex>

class CWnd;

class CLogFile {
public:
    // The eight texts describe a serial port (name, address, interrupt, speed, parity, length,
    // stop bits); they are written into the file's first line.
    CLogFile(const CString& title = CString(), const CString& port = CString(), const CString& address = CString(),
             const CString& irq = CString(), const CString& baud = CString(), const CString& parity = CString(),
             const CString& length = CString(), const CString& stopBits = CString());
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Starts a new file. The previous runs' files are kept as path.1 (the last run) to
    // path.<kKeptRuns>; FALSE when the file cannot be written (the reason in GetLastError).
    BOOL CreateLogFile(CWnd* pWnd, const CString& path);
    // Opens the file for appending, creating it when missing.
    BOOL OpenLogFile(CWnd* pWnd, const CString& path);
    // Opens a log that is reopened many times in one run (a port's log, once a job): the first
    // open of the path in this process starts it anew as CreateLogFile does, keeping the previous
    // runs; later opens append to it.
    BOOL OpenRunLogFile(CWnd* pWnd, const CString& path);
    BOOL IsOpen() const;
    CString GetPath() const;
    // Why the last CreateLogFile or OpenLogFile failed ("Permission denied", ...).
    CString GetLastError() const;

    static constexpr int kKeptRuns = 3;

    BOOL LogToFile(const CString& text);
    BOOL LogToFile(const CString& text, long number);
    void CloseLogFile();

private:
    BOOL Open(const CString& path, bool truncate);
    // Moves the file to path.1 and the older runs one step on; false when it stays.
    static bool RotateRuns(const QString& path);
    BOOL WriteLine(const QString& line);

    mutable std::mutex m_mutex;
    QFile m_file;
    QString m_description;
    QString m_lastError;
    // The stamp's "yyyy-MM-dd hh:mm:ss" for the second m_stampSecond.
    QByteArray m_stampPrefix;
    long long m_stampSecond = -1;
};
