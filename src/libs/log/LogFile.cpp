// SPDX-License-Identifier: Apache-2.0
#include "LogFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <set>
#include <ctime>

// Writes time-stamped lines to a log file, each flushed as it is written. The three opening
// methods differ only in whether Open starts a new file, moving earlier runs aside, or continues
// the old one. One mutex guards the file, the cached stamp and the last error, so threads can
// share an object. The constructor only joins its non-empty arguments into the description for the
// opening line.
CLogFile::CLogFile(const CString& title, const CString& port, const CString& address, const CString& irq,
                   const CString& baud, const CString& parity, const CString& length, const CString& stopBits)
{
    QStringList parts;
    for (const CString* s : {&title, &port, &address, &irq, &baud, &parity, &length, &stopBits})
        if (!s->IsEmpty())
            parts << s->ToQString();
    m_description = parts.join(QLatin1Char(' '));
}

CLogFile::~CLogFile()
{
    CloseLogFile();
}

BOOL CLogFile::Open(const CString& path, bool truncate)
{
    std::lock_guard lock(m_mutex);
    // An object holds one file at a time; the previous one is closed even if the new one then
    // fails to open.
    if (m_file.isOpen())
        m_file.close();
    m_lastError.clear();
    const QFileInfo info(path.ToQString());
    // Pipes and devices are refused as well as folders; opening a pipe for writing could block
    // until someone reads it.
    if (info.isDir() || (info.exists() && !info.isFile()))
    {
        m_lastError = info.isDir() ? QStringLiteral("It is a folder") : QStringLiteral("It is not a regular file");
        return FALSE;
    }
    // A file that cannot be moved aside (a folder without write rights) is continued instead.
    if (truncate && !RotateRuns(path.ToQString()))
        truncate = false;
    m_file.setFileName(path.ToQString());
    const auto mode = QIODevice::WriteOnly | QIODevice::Text | (truncate ? QIODevice::Truncate : QIODevice::Append);
    if (!m_file.open(mode))
    {
        m_lastError = m_file.errorString();
        return FALSE;
    }
    const QString head = QStringLiteral("=== log opened %1%2\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                  m_description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m_description));
    m_file.write(head.toUtf8());
    m_file.flush();
    return TRUE;
}

bool CLogFile::RotateRuns(const QString& path)
{
    // With no file there is nothing to keep, which counts as success.
    if (!QFileInfo::exists(path))
        return true;
    const auto generation = [&](int n) { return path + QLatin1Char('.') + QString::number(n); };
    // The oldest goes first and the rest shift from high to low, because QFile::rename does not
    // overwrite. With three kept runs, .3 is removed, .2 becomes .3, .1 becomes .2 and the log
    // becomes .1.
    QFile::remove(generation(kKeptRuns));
    for (int n = kKeptRuns - 1; n >= 1; --n)
        if (QFileInfo::exists(generation(n)))
            QFile::rename(generation(n), generation(n + 1));
    // Only this move decides the result: if it fails, Open must append, or truncating would wipe
    // the last run.
    return QFile::rename(path, generation(1));
}

BOOL CLogFile::CreateLogFile(CWnd*, const CString& path)
{
    return Open(path, true);
}

BOOL CLogFile::OpenLogFile(CWnd*, const CString& path)
{
    return Open(path, false);
}

BOOL CLogFile::OpenRunLogFile(CWnd*, const CString& path)
{
    // Shared by all objects in the process: the first open of a path starts a new file and later
    // ones append, whichever object asks. The absolute path makes relative and full spellings of a
    // file count as one.
    static std::mutex startedMutex;
    static std::set<QString> started;
    const QString key = QFileInfo(path.ToQString()).absoluteFilePath();
    bool first = false;
    {
        std::lock_guard lock(startedMutex);
        // The path is claimed before Open runs, so of two threads opening it together only one
        // rotates the files.
        first = started.insert(key).second;
    }
    const BOOL opened = Open(path, first);
    if (first && !opened)
    {
        // Not started after all: the next open tries again.
        std::lock_guard lock(startedMutex);
        started.erase(key);
    }
    return opened;
}

BOOL CLogFile::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_file.isOpen();
}

CString CLogFile::GetPath() const
{
    std::lock_guard lock(m_mutex);
    return CString(m_file.fileName());
}

BOOL CLogFile::WriteLine(const QString& line)
{
    std::lock_guard lock(m_mutex);
    if (!m_file.isOpen())
        return FALSE;
    // Some roads log a line per byte sent: the stamp's date and time are formatted once a second.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Comparing for inequality also renews the text when the clock is set back. The cached prefix
    // is covered by the lock taken above.
    if (now.tv_sec != m_stampSecond)
    {
        tm local{};
        ::localtime_r(&now.tv_sec, &local);
        char text[32] = {};
        const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
        m_stampPrefix = QByteArray(text, qsizetype(n));
        m_stampSecond = now.tv_sec;
    }
    char millis[8] = {};
    // 7500000 ns gives ".007 ": five characters, which with the newline make the 6 reserved below.
    std::snprintf(millis, sizeof millis, ".%03d ", int(now.tv_nsec / 1000000));
    const QByteArray text = line.toUtf8();
    QByteArray bytes;
    bytes.reserve(m_stampPrefix.size() + 6 + text.size());
    bytes += m_stampPrefix;
    bytes += millis;
    bytes += text;
    bytes += '\n';
    // The line goes out in one write, so its stamp, text and newline stay together; a short or
    // failed write gives FALSE.
    const bool ok = m_file.write(bytes) == bytes.size();
    m_file.flush();
    return ok ? TRUE : FALSE;
}

BOOL CLogFile::LogToFile(const CString& text)
{
    return WriteLine(text.ToQString());
}

BOOL CLogFile::LogToFile(const CString& text, long number)
{
    // "Status" with 5 is logged as "Status 5".
    return WriteLine(text.ToQString() + QLatin1Char(' ') + QString::number(number));
}

CString CLogFile::GetLastError() const
{
    // Set only by Open, which clears it first; a failed write does not show here.
    std::lock_guard lock(m_mutex);
    return CString(m_lastError);
}

void CLogFile::CloseLogFile()
{
    std::lock_guard lock(m_mutex);
    // Closing twice does nothing, so the destructor can follow an explicit close.
    if (m_file.isOpen())
        m_file.close();
}
