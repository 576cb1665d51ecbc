// SPDX-License-Identifier: Apache-2.0
#include "CliInstallation.h"

#include "ProgramVersion.h"
#include "app/FirstRun.h"
#include "base/LocalFile.h"
#include "base/XdgFolders.h"
#include <QDir>
#include <QFileInfo>

std::unique_ptr<CEmblazerApp> OpenInstallation(const QString& folder, QString& problem)
{
    auto app = std::make_unique<CEmblazerApp>();
    if (folder.isEmpty())
    {
        // Before the editor ever ran, the registry file is written as its first start writes it.
        const FirstRunResult firstRun = PrepareFirstRunRegistry(InstalledDataFolder(), QStringLiteral(EMBLAZER_VERSION));
        if (!firstRun.error.isEmpty())
        {
            problem = QString("no installation settings could be written: %1").arg(firstRun.error);
            return nullptr;
        }
        if (!app->m_regHnd.InitObject(nullptr, CString("Emblazer")))
        {
            problem = "no registry file to find the installation by";
            return nullptr;
        }
        const CString file = app->m_regHnd.GetFileName();
        if (const CString error = app->m_regHnd.GetFileError(); !error.IsEmpty())
        {
            problem = QString("the registry file %1 cannot be read: %2").arg(file.ToQString(), error.ToQString());
            return nullptr;
        }
        CString missing;
        if (!app->ReadRegistrySettings(&missing))
        {
            problem = QString("the registry file %1 has no value \"%2\"; give --installation DIR")
                          .arg(file.ToQString(), missing.ToQString());
            return nullptr;
        }
    }
    else
    {
        if (!QFileInfo(folder).isDir())
        {
            problem = QString("the installation %1 is not a folder").arg(folder);
            return nullptr;
        }
        app->m_strAppName = "Emblazer";
        app->m_strPath = CString(QDir(folder).absolutePath() + "/");
        app->m_strAutodetect = "Autodetect.cfg";
        app->m_strHeaderNewFile = "NewLogo.hdr";
    }
    const QString path = app->m_strPath.ToQString();
    for (const QString& name : {app->m_strAppName.ToQString() + ".cfg", app->m_strAutodetect.ToQString()})
        if (const QString why = localfile::WhyNotARegularFile(path + name); !why.isEmpty())
        {
            problem = QString("the installation %1 cannot be used: %2").arg(path, why);
            return nullptr;
        }
    app->LoadAppConfiguration();
    app->LoadAutodetectConfiguration();
    if (app->m_pCfgFileApp->GetPrinterList().empty() || app->m_pAutodetectCfg->m_nNumPrintersToTest <= 0)
    {
        problem = QString("the installation %1 lists no printers").arg(path);
        return nullptr;
    }
    // The editor's log in the user's state folder; without one (a state folder that cannot be made)
    // the run goes on unlogged (the port logs go where the main log is, so none are written either).
    if (const QString state = xdg::MakeStateFolder(QStringLiteral("Emblazer")); !state.isEmpty())
        app->m_logFile.CreateLogFile(nullptr, CString(state) + "Emblazer.log");
    return app;
}
