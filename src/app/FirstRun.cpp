/*
 * Gives a newly installed program the registry file it cannot start without. InstalledDataFolder
 * finds the data beside the executable; PrepareFirstRunRegistry takes that folder, has CopyFolder
 * duplicate it if it is not writable, and saves the settings last. A failed copy therefore leaves
 * no registry file behind, and the next start tries again.
 */
#include "FirstRun.h"
#include "framework/IniFile.h"
#include "libs/registry/RegHnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef EMBLAZER_DATA_FROM_BIN
#define EMBLAZER_DATA_FROM_BIN "../share/emblazer/install"
#endif

namespace {

// The target must end with '/', since relative paths are appended to it directly. Files already
// there are kept, so a repeated run fills in what is missing and does not overwrite the user's
// changes.
bool CopyFolder(const QString& from, const QString& to, QString& error)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        const QString file = it.next();
        const QString target = to + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        {
            error = QStringLiteral("cannot create %1").arg(QFileInfo(target).absolutePath());
            return false;
        }
        if (!QFileInfo::exists(target) && !QFile::copy(file, target))
        {
            error = QStringLiteral("cannot copy %1 to %2").arg(file, target);
            return false;
        }
        // Copies of read-only installed files must take the user's changes.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    return true;
}

} // namespace

QString InstalledDataFolder()
{
    // cleanPath resolves the "..": /usr/bin/../share/emblazer/install becomes
    // /usr/share/emblazer/install.
    const QString folder =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" EMBLAZER_DATA_FROM_BIN));
    return QFileInfo(folder + QStringLiteral("/Emblazer.cfg")).isFile() ? folder : QString();
}

FirstRunResult PrepareFirstRunRegistry(const QString& installedData, const QString& version)
{
    FirstRunResult result;
    // Returning the untouched result, with no error, means that nothing was needed. An
    // EMBLAZER_REGISTRY that is set but empty counts as unset.
    if (!qgetenv("EMBLAZER_REGISTRY").isEmpty() || installedData.isEmpty() ||
        !QFileInfo(installedData + QStringLiteral("/Emblazer.cfg")).isFile())
        return result;
    const QString registry = CRegHnd::LocateRegistryFile().ToQString();
    if (QFileInfo::exists(registry))
        return result;

    // The trailing '/' is required: the application joins this path and its file names without
    // adding one.
    QString path = QDir::cleanPath(QFileInfo(installedData).absoluteFilePath()) + QLatin1Char('/');
    if (!QFileInfo(path).isWritable())
    {
        const QString copy = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/Emblazer/install/");
        if (!CopyFolder(path, copy, result.error))
            return result;
        path = copy;
    }
    if (!QDir().mkpath(QFileInfo(registry).absolutePath()))
    {
        result.error = QStringLiteral("cannot create %1").arg(QFileInfo(registry).absolutePath());
        return result;
    }
    CIniFile ini;
    // The names are those that ReadRegistrySettings asks for; a text left out here would stop the
    // start.
    const std::pair<const char*, QString> values[] = {
        {"Application Name", QStringLiteral("Emblazer")}, {"Version", version},
        {"Path", path},                                   {"HtmlHelpFile", QStringLiteral("Emblazer.html")},
        {"Autodetect", QStringLiteral("Autodetect.cfg")}, {"HeaderNewFile", QStringLiteral("NewLogo.hdr")},
        {"Settings", QStringLiteral("0")},                {"Customer", QStringLiteral("0")},
    };
    for (const auto& [key, value] : values)
        ini.SetValue(QStringLiteral("Emblazer"), QString::fromLatin1(key), value);
    if (!ini.Save(registry, &result.error))
        return result;
    // Filled only after the save succeeded.
    result.registry = registry;
    result.path = path;
    return result;
}
