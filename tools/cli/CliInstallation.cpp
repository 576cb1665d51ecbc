/*
 * Prepares a CEmblazerApp from the registry file or, when a folder is given, from fixed file names
 * inside it, and loads its two configuration files. The code after the branch relies on
 * m_strAppName, m_strPath and m_strAutodetect being set by then. A failure returns null with the
 * reason in problem, and the unique_ptr releases the half-prepared object.
 */
#include "CliInstallation.h"

#include "base/LocalFile.h"
#include <QDir>
#include <QFileInfo>

std::unique_ptr<CEmblazerApp> OpenInstallation(const QString& folder, QString& problem)
{
    auto app = std::make_unique<CEmblazerApp>();
    if (folder.isEmpty())
    {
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
        // File names are appended directly to m_strPath, so the slash is needed: "/opt/emb"
        // becomes "/opt/emb/" and then "/opt/emb/Emblazer.cfg".
        app->m_strPath = CString(QDir(folder).absolutePath() + "/");
        app->m_strAutodetect = "Autodetect.cfg";
        app->m_strHeaderNewFile = "NewLogo.hdr";
    }
    const QString path = app->m_strPath.ToQString();
    // Both files are checked beforehand because the load calls below give no result here that
    // would tell a missing file from an empty one.
    for (const QString& name : {app->m_strAppName.ToQString() + ".cfg", app->m_strAutodetect.ToQString()})
        if (const QString why = localfile::WhyNotARegularFile(path + name); !why.isEmpty())
        {
            problem = QString("the installation %1 cannot be used: %2").arg(path, why);
            return nullptr;
        }
    app->LoadAppConfiguration();
    app->LoadAutodetectConfiguration();
    // Files that load but name no printer, or none to test, count as a failure too.
    if (app->m_pCfgFileApp->GetPrinterList().empty() || app->m_pAutodetectCfg->m_nNumPrintersToTest <= 0)
    {
        problem = QString("the installation %1 lists no printers").arg(path);
        return nullptr;
    }
    // The editor's log beside the installation; an installation the user cannot write is used
    // without it (the port logs go where the main log is, so none are written either).
    app->m_logFile.CreateLogFile(nullptr, app->m_strPath + "Emblazer.log");
    return app;
}
