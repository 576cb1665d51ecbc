// SPDX-License-Identifier: Apache-2.0
#include "ShellTarget.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <unistd.h>

namespace shell {

// Turns the text given to "open" into a URL and a numeric result. ResolveTarget passes an address
// with its own scheme through unchecked and makes other text an absolute path, which CheckFile
// probes with access(). The errno of a failed probe is translated by ResultForErrno.
int ResultForErrno(int error)
{
    switch (error)
    {
    case 0: return kSuccess;
    case ENOENT: return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case ENOMEM: return kOutOfMemory;
    case EMFILE:
    case ENFILE: return kOutOfResources;
    default: return kUnlisted;
    }
}

namespace {

// A scheme of two or more letters: "C:" style drive letters and plain names are files.
bool HasOwnScheme(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && url.scheme() != QLatin1String("file");
}

int CheckFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::access(native.constData(), F_OK) != 0)
    {
        // errno is saved first, because the Qt calls below may change it.
        const int error = errno;
        // A missing file in a missing folder is a missing path.
        if (error == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
            return kPathNotFound;
        return ResultForErrno(error);
    }
    // A folder succeeds by existing; its read permission is not tested.
    if (QFileInfo(path).isDir())
        return kSuccess;
    if (::access(native.constData(), R_OK) != 0)
        return ResultForErrno(errno);
    return kSuccess;
}

} // namespace

QUrl ResolveTarget(const QString& target, const QString& directory, int& checked)
{
    if (HasOwnScheme(target))
    {
        checked = kSuccess;
        return QUrl(target);
    }
    QString path = target;
    if (path.startsWith(QLatin1String("file:")))
        path = QUrl(path).toLocalFile();
    if (path.isEmpty())
    {
        checked = kFileNotFound;
        return QUrl();
    }
    // The folder is applied only to relative paths: "a.txt" in "/tmp" gives "/tmp/a.txt", while
    // "/etc/hosts" stays as it is.
    const QString full = QFileInfo(QDir(directory), path).absoluteFilePath();
    checked = CheckFile(full);
    // The URL is returned even when the check failed, so the caller must look at checked.
    return QUrl::fromLocalFile(full);
}

} // namespace shell
