// SPDX-License-Identifier: Apache-2.0
#include "PortAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace ports {
namespace {

QString ProcessName(const QString& pid)
{
    // The kernel ends this name with a newline, which trimmed() removes. The process may exit
    // before the file is opened, which gives an empty name.
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(comm.read(256)).trimmed();
}

QString Holder(const QString& pid)
{
    const QString name = ProcessName(pid);
    // The pid alone still identifies the process when its name could not be read.
    return name.isEmpty() ? QStringLiteral("process %1").arg(pid) : QStringLiteral("%1 (process %2)").arg(name, pid);
}

// The pid a UUCP lock file names (ASCII, or the old binary form), when that process still runs.
QString LockFileHolder(const QString& device)
{
    // Lock files are named after the last path component: /dev/ttyS0 is looked up as LCK..ttyS0.
    const QString base = QFileInfo(device).fileName();
    for (const char* folder : {"/run/lock", "/var/lock"})
    {
        QFile lock(QStringLiteral("%1/LCK..%2").arg(QLatin1String(folder), base));
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = lock.read(64);
        bool ok = false;
        qint64 pid = text.trimmed().toLongLong(&ok);
        // Text is tried first, so a four-character file such as "1234" is read as the number 1234.
        // Only four bytes that do not parse as a number are taken as an int in the machine's byte
        // order.
        if (!ok && text.size() == int(sizeof(int)))
        {
            int binary = 0;
            std::memcpy(&binary, text.constData(), sizeof binary);
            pid = binary;
            ok = true;
        }
        // A lock left behind by a process that has ended, or one of this very process, names
        // nobody, and the search goes on to the next folder.
        if (ok && pid > 0 && pid != ::getpid() && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            return Holder(QString::number(pid));
    }
    return QString();
}

} // namespace

// On Linux EWOULDBLOCK has the same value as EAGAIN, so both count as Busy. ENXIO falls to Failed
// here, whereas SerialLine::Open groups it with NoDevice.
OpenFailure::Kind KindOfOpenError(int error)
{
    switch (error)
    {
    case 0:
        return OpenFailure::Kind::None;
    case EACCES:
    case EPERM:
        return OpenFailure::Kind::NoPermission;
    case ENOENT:
    case ENODEV:
        return OpenFailure::Kind::NoDevice;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailure::Kind::Busy;
    case EISDIR:
        return OpenFailure::Kind::NotAPort;
    default:
        return OpenFailure::Kind::Failed;
    }
}

OpenFailure OpenFailureOf(OpenFailure::Kind kind, const CString& device, int error)
{
    OpenFailure failure;
    failure.kind = kind;
    failure.device = device;
    failure.error = error;
    // The search walks the descriptors of the running processes, so it is made for Busy alone. For
    // the other kinds holder stays empty.
    if (kind == OpenFailure::Kind::Busy)
        failure.holder = FindDeviceHolder(device);
    return failure;
}

CString FindDeviceHolder(const CString& device)
{
    // The links in /proc/PID/fd show resolved paths, so a symbolic link such as a by-id name has
    // to be resolved before comparing. The result is empty when the path does not exist.
    const QString target = QFileInfo(device.ToQString()).canonicalFilePath();
    if (target.isEmpty())
        return CString();
    // This program's own descriptors are another port object's: no other program to name.
    const QString self = QString::number(::getpid());
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    {
        bool numeric = false;
        // Only the numeric folders of /proc are processes; others, such as /proc/sys, are skipped.
        pid.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        // QDir::System is needed because Qt counts devices and FIFOs as system files and would
        // leave them out otherwise. A folder this user may not read lists as empty, so that
        // process is passed over.
        for (const QString& fd : fds.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        {
            char link[4096];
            const QByteArray path = fds.filePath(fd).toLocal8Bit();
            // readlink does not end the text with a NUL, so its return value is the length to use.
            // A descriptor closed since the listing gives -1 and is skipped.
            const ssize_t n = ::readlink(path.constData(), link, sizeof link - 1);
            if (n > 0 && QString::fromLocal8Bit(link, int(n)) == target)
                return CString(Holder(pid));
        }
    }
    // Lock files come last: they can still name a process whose descriptors are not readable here.
    // The resolved target is passed, as the lock's name comes from the real device's name.
    return CString(LockFileHolder(target));
}

// Turns the kind into a sentence. Only Busy uses the holder, only Failed the error number, only
// NoPermission the group and only NotAPort the portKind. Where two texts are filled in, they go
// through a single arg() call, so a percent sign and digit inside the first are not taken for a
// placeholder.
CString DescribeOpenFailure(const OpenFailure& failure, const char* portKind, const char* group)
{
    const QString device = failure.device.ToQString();
    switch (failure.kind)
    {
    case OpenFailure::Kind::None:
        return CString();
    case OpenFailure::Kind::NoMapping:
        return "no device is known for it";
    case OpenFailure::Kind::NoDevice:
        return CString(QStringLiteral("its device %1 is not there").arg(device));
    case OpenFailure::Kind::NoPermission:
        return CString(QStringLiteral("you may not open %1. Add your user to the group \"%2\" "
                                      "(sudo usermod -aG %2 $USER), then log out and in again.")
                           .arg(device, QLatin1String(group)));
    case OpenFailure::Kind::Busy:
        return CString(failure.holder.IsEmpty()
                           ? QStringLiteral("%1 is in use by another program. Close it, or choose another port.").arg(device)
                           : QStringLiteral("%1 is in use by another program: %2. Close it, or choose another port.")
                                 .arg(device, failure.holder.ToQString()));
    case OpenFailure::Kind::NotAPort:
        return CString(QStringLiteral("%1 is not %2").arg(device, QLatin1String(portKind)));
    case OpenFailure::Kind::Failed:
        return CString(QStringLiteral("%1 cannot be opened: %2").arg(device, QString::fromLocal8Bit(strerror(failure.error))));
    }
    // Each Kind returns above, so this is reached only by a value outside the enumeration.
    return CString();
}

} // namespace ports
