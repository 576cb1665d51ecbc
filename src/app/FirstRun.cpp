// SPDX-License-Identifier: Apache-2.0
#include "FirstRun.h"
#include "base/XdgFolders.h"
#include "framework/IniFile.h"
#include "libs/registry/RegHnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef EMBLAZER_DATA_FROM_BIN
#define EMBLAZER_DATA_FROM_BIN "../share/emblazer/install"
#endif
#ifndef EMBLAZER_DATA_FROM_LIBEXEC
#define EMBLAZER_DATA_FROM_LIBEXEC "../../share/emblazer/install"
#endif

namespace {

// FollowInstallation reads and updates this same section that the first run writes, so the name
// must stay the same for earlier registry files to be recognised.
const QString kSection = QStringLiteral("Emblazer");

// Where versions before this one copied a read-only installation for each user.
QString FormerUserCopy()
{
    // The trailing '/' matters: FollowInstallation compares this text with the stored "Path"
    // character by character.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Emblazer/install/");
}

// A registry file the first run wrote: its installation is the installed one, or the former copy
// of it. It follows the installation; every other value stays as the user left it.
FirstRunResult FollowInstallation(const QString& registry, const QString& path, const QString& version)
{
    FirstRunResult result;
    CIniFile ini;
    // A registry that cannot be loaded gives the empty result, with no error text, and the start
    // goes on with the file as it is.
    if (ini.Load(registry) != CIniFile::Status::Ok)
        return result;
    const QString named = ini.Value(kSection, QStringLiteral("Path")).value_or(QString());
    const bool former = named == FormerUserCopy();
    // Three cases, with the installation at /usr/share/emblazer/install/. The former copy is
    // redirected whatever its version. The installation itself is rewritten when its "Version"
    // differs or is absent, so 1.0 becomes 1.1, and an equal version means no write. A path to
    // another folder was chosen by the user and stays.
    if (!former && (named != path || ini.Value(kSection, QStringLiteral("Version")) == version))
        return result;
    if (!CIniFile::Update(registry, [&](CIniFile& file) {
            file.SetValue(kSection, QStringLiteral("Path"), path);
            file.SetValue(kSection, QStringLiteral("Version"), version);
        }, &result.error))
        return result;
    result.registry = registry;
    result.path = path;
    return result;
}

} // namespace

QString InstalledDataFolder()
{
    for (const char* relative : {EMBLAZER_DATA_FROM_BIN, EMBLAZER_DATA_FROM_LIBEXEC})
    {
        // cleanPath folds the ".." parts: with the default macros both /usr/bin and
        // /usr/libexec/emblazer lead to /usr/share/emblazer/install.
        const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(relative));
        if (QFileInfo(folder + QStringLiteral("/Emblazer.cfg")).isFile())
            return folder;
    }
    return QString();
}

FirstRunResult PrepareFirstRunRegistry(const QString& installedData, const QString& version)
{
    FirstRunResult result;
    // An EMBLAZER_REGISTRY set to empty text counts as not set.
    if (!qgetenv("EMBLAZER_REGISTRY").isEmpty() || installedData.isEmpty() ||
        !QFileInfo(installedData + QStringLiteral("/Emblazer.cfg")).isFile())
        return result;
    // cleanPath drops a trailing '/', so adding one here gives exactly one, the form that
    // FollowInstallation compares.
    const QString path = QDir::cleanPath(QFileInfo(installedData).absoluteFilePath()) + QLatin1Char('/');
    const QString registry = CRegHnd::LocateRegistryFile().ToQString();
    if (QFileInfo::exists(registry))
    {
        // The user's own file only: a system-wide one is the administrator's.
        if (registry == xdg::ConfigHome() + QStringLiteral("/Emblazer/registry.ini"))
            return FollowInstallation(registry, path, version);
        return result;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(registry).absolutePath()))
    {
        result.error = QStringLiteral("cannot create %1").arg(QFileInfo(registry).absolutePath());
        return result;
    }
    CIniFile ini;
    const std::pair<const char*, QString> values[] = {
        {"Application Name", QStringLiteral("Emblazer")}, {"Version", version},
        {"Path", path},                                   {"HtmlHelpFile", QStringLiteral("Emblazer.html")},
        {"Autodetect", QStringLiteral("Autodetect.cfg")}, {"HeaderNewFile", QStringLiteral("NewLogo.hdr")},
        {"Settings", QStringLiteral("0")},                {"Customer", QStringLiteral("0")},
    };
    for (const auto& [key, value] : values)
        ini.SetValue(kSection, QString::fromLatin1(key), value);
    if (!ini.Save(registry, &result.error))
        return result;
    // Filled in after the save succeeded, so a non-empty registry means that the file was written.
    result.registry = registry;
    result.path = path;
    return result;
}
