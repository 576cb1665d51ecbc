// SPDX-License-Identifier: Apache-2.0
#include "XdgFolders.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace xdg {

namespace {

// Turns environment variables into cleaned absolute paths, with a fixed default when nothing
// usable is set, and creates the program's own folder below the state folder. This helper answers
// an empty string for an unset, empty or relative value, and its callers take that as the cue for
// their default. The list of configuration folders applies the same test to each entry by itself.
QString AbsoluteVariable(const char* name)
{
    const QString value = QString::fromLocal8Bit(qgetenv(name));
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace

QString ConfigHome()
{
    const QString value = AbsoluteVariable("XDG_CONFIG_HOME");
    return value.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : value;
}

QStringList ConfigDirs()
{
    QStringList dirs;
    // Relative entries are dropped one by one: "/a:rel:/b/" gives /a and /b, and the default
    // applies only when no entry is left.
    for (const QString& dir : QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs << QDir::cleanPath(dir);
    return dirs.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : dirs;
}

QString StateHome()
{
    const QString value = AbsoluteVariable("XDG_STATE_HOME");
    return value.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/state") : value;
}

QString MakeStateFolder(const QString& appName, QString* why)
{
    const QString folder = StateHome() + QLatin1Char('/') + appName;
    // The folders the rules make are the user's own; the parents are made as a shell's mkdir -p would.
    const QByteArray path = QFile::encodeName(folder);
    // Starting at 1 skips the leading '/'. For /home/u/app the calls are for /home, /home/u and,
    // once no slash is left, the whole path.
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1))
    {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
        {
            if (why)
                *why = QStringLiteral("%1 cannot be made: %2").arg(QFile::decodeName(part), QString::fromLocal8Bit(std::strerror(errno)));
            return QString();
        }
        if (slash < 0)
            break;
    }
    // mkdir also reports EEXIST for a plain file of that name, which the loop lets pass, so the
    // kind is checked here.
    if (!QFileInfo(folder).isDir())
    {
        if (why)
            *why = QStringLiteral("%1 is not a folder").arg(folder);
        return QString();
    }
    return folder + QLatin1Char('/');
}

} // namespace xdg
