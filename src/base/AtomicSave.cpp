// SPDX-License-Identifier: Apache-2.0
#include "AtomicSave.h"

#include "LocalFile.h"
#include "TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// A name from the template with its six X replaced; the caller creates it exclusively.
QByteArray RandomName(const QString& nameTemplate)
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = QFile::encodeName(nameTemplate);
    const qsizetype x = name.size() - tempfile::kSuffixLength - 6;
    for (qsizetype i = 0; i < 6; ++i)
        name[x + i] = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return name;
}

bool IsFolderRefusal(int e) { return e == EACCES || e == EPERM || e == EROFS; }

QString FolderError(const QString& folder, int e)
{
    if (IsFolderRefusal(e))
        return QStringLiteral("the folder %1 cannot be written (%2)").arg(folder, SystemError(e));
    if (e == ENOENT || e == ENOTDIR)
        return QStringLiteral("the folder %1 does not exist").arg(folder);
    return QStringLiteral("%1 (in the folder %2)").arg(SystemError(e), folder);
}

// The temporary file of one save. Its descriptor is open for writing; once it has a name, that
// name is covered against terminating signals and removed when the save does not complete.
class Temporary {
public:
    explicit Temporary(const QString& target) : m_template(tempfile::NameTemplate(target)) {}
    ~Temporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }

    // An unnamed file in the folder where the file system has them, else a named one.
    bool Create(const QString& folder, QString& why)
    {
        m_fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            return true;
        if (IsFolderRefusal(errno) || errno == ENOENT || errno == ENOTDIR)
        {
            why = FolderError(folder, errno);
            return false;
        }
        return Name(folder, why, [this](const QByteArray& name) {
            m_fd = ::open(name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOCTTY, 0666);
            return m_fd >= 0;
        });
    }

    int Fd() const { return m_fd; }

    // Gives an unnamed file its name in the folder (a named one has it already).
    bool Link(const QString& folder, QString& why)
    {
        if (!m_name.isEmpty())
            return true;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        return Name(folder, why, [&](const QByteArray& name) {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
        });
    }

    bool RenameOver(const QString& target, QString& why)
    {
        if (::rename(m_name.constData(), QFile::encodeName(target).constData()) != 0)
        {
            why = SystemError(errno);
            return false;
        }
        m_name.clear();
        m_guard.reset();
        return true;
    }

    bool Close(QString& why)
    {
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && errno != EINTR)
        {
            why = SystemError(errno);
            return false;
        }
        return true;
    }

private:
    // Tries fresh names until create takes one; the name is covered before it exists.
    template <typename Create>
    bool Name(const QString& folder, QString& why, Create create)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const QByteArray name = RandomName(m_template);
            m_guard.emplace(QFile::decodeName(name));
            if (create(name))
            {
                m_name = name;
                return true;
            }
            const int e = errno;
            m_guard.reset();
            if (e != EEXIST)
            {
                why = FolderError(folder, e);
                return false;
            }
        }
        why = FolderError(folder, EEXIST);
        return false;
    }

    QString m_template;
    int m_fd = -1;
    QByteArray m_name;
    std::optional<tempfile::SignalGuard> m_guard;
};

bool WriteAll(int fd, const QByteArray& bytes, QString& why)
{
    // Written on the descriptor: a write cut short by a file-size limit or a full disk must fail
    // the save, never leave a short file in the good one's place.
    qint64 done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            why = SystemError(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("no file name"));
    // A symbolic link stays: the file it leads to is the one replaced.
    QString target = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(path).isSymLink())
    {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        target = resolved.isEmpty() ? QFileInfo(path).symLinkTarget() : resolved;
    }
    const QString folder = QFileInfo(target).absolutePath();

    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return fail(QStringLiteral("%1 is a directory").arg(path));
    if (replacing && ::access(QFile::encodeName(target).constData(), W_OK) != 0)
        return fail(QStringLiteral("%1 is not writable (%2)").arg(path, SystemError(errno)));

    Temporary temporary(target);
    QString why;
    if (!temporary.Create(folder, why))
        return fail(why);
    if (replacing)
    {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        // Only root may give a file away; anyone may keep a group of their own.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            && ::fchown(temporary.Fd(), old.st_uid, old.st_gid) != 0)
            (void)!::fchown(temporary.Fd(), uid_t(-1), old.st_gid);
        if (::fchmod(temporary.Fd(), old.st_mode & 07777) != 0)
            return fail(SystemError(errno));
    }
    if (!WriteAll(temporary.Fd(), bytes, why))
        return fail(why);
    if (::fsync(temporary.Fd()) != 0 && errno != EINVAL)
        return fail(SystemError(errno));
    if (!temporary.Link(folder, why) || !temporary.Close(why) || !temporary.RenameOver(target, why))
        return fail(why);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0)
    {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SaveFileOrWriteInPlace(const QString& path, const QByteArray& bytes, QString* error, bool waitForReader)
{
    const localfile::Kind kind = localfile::KindOf(path);
    if (kind != localfile::Kind::Regular && kind != localfile::Kind::Missing)
        return localfile::WriteInPlace(path, bytes, waitForReader, error);
    return SaveFileAtomically(path, bytes, error);
}
