#include "LogFile.h"

#include <QDateTime>
#include <QFileInfo>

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
    if (m_file.isOpen())
        m_file.close();
    m_lastError.clear();
    const QFileInfo info(path.ToQString());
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
    if (!QFileInfo::exists(path))
        return true;
    const auto generation = [&](int n) { return path + QLatin1Char('.') + QString::number(n); };
    QFile::remove(generation(kKeptRuns));
    for (int n = kKeptRuns - 1; n >= 1; --n)
        if (QFileInfo::exists(generation(n)))
            QFile::rename(generation(n), generation(n + 1));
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
    const QString stamped = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz ")) + line +
                            QLatin1Char('\n');
    const QByteArray bytes = stamped.toUtf8();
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
    return WriteLine(text.ToQString() + QLatin1Char(' ') + QString::number(number));
}

CString CLogFile::GetLastError() const
{
    std::lock_guard lock(m_mutex);
    return CString(m_lastError);
}

void CLogFile::CloseLogFile()
{
    std::lock_guard lock(m_mutex);
    if (m_file.isOpen())
        m_file.close();
}
