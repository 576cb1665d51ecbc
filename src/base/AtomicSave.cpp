#include "AtomicSave.h"

#include "LocalFile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <unistd.h>

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly) || file.handle() < 0)
        return fail(file.errorString());
    // Written on the descriptor: QFile takes a write cut short by a file-size limit or a full
    // disk for a whole one, and the short file would replace the good one.
    qint64 done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(file.handle(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO)));
        done += n;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool SaveFileOrWriteInPlace(const QString& path, const QByteArray& bytes, QString* error, bool waitForReader)
{
    const localfile::Kind kind = localfile::KindOf(path);
    if (kind != localfile::Kind::Regular && kind != localfile::Kind::Missing)
        return localfile::WriteInPlace(path, bytes, waitForReader, error);
    return SaveFileAtomically(path, bytes, error);
}
