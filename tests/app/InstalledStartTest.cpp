/*
 * Installs the build with cmake into a temporary prefix and runs the installed programs as
 * separate processes. The order matters: the files must be in place before the command line and
 * the editor can run, and the registry and logs are read only once the editor has ended. Prefix
 * and home lie in one temporary folder that goes away with the test.
 */
#include "ProgramVersion.h"
#include "framework/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The environment variable wins over the folder compiled in, so the test can be pointed at another
// build folder; a variable that is set but empty counts as unset.
QString BinaryDir()
{
    const QByteArray env = qgetenv("EMBLAZER_BINARY_DIR");
    return env.isEmpty() ? QStringLiteral(EMBLAZER_BINARY_DIR) : QString::fromLocal8Bit(env);
}

} // namespace

// The install of this build under a fresh prefix, and a first start of the installed editor in a
// home with no registry file: it finds its installation by itself.
TEST(InstalledStart, TheInstalledEditorStartsOnItsInstalledData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath("prefix");
    QProcess install;
    // If cmake cannot be started, waitForFinished() returns false too, so the test ends here and
    // not on a row of missing files.
    install.start(QStringLiteral("cmake"), {"--install", BinaryDir(), "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    for (const char* file : {"bin/emblazer", "bin/emblazer-cli", "bin/emblazer-printer-sim",
                             "share/emblazer/install/Emblazer.cfg", "share/emblazer/install/CfgFile",
                             "share/applications/" EMBLAZER_APP_ID ".desktop", "share/mime/packages/emblazer.xml",
                             "share/icons/hicolor/48x48/apps/" EMBLAZER_APP_ID ".png",
                             "share/icons/hicolor/scalable/apps/" EMBLAZER_APP_ID ".svg",
                             "share/metainfo/" EMBLAZER_APP_ID ".metainfo.xml",
                             "share/icons/hicolor/256x256/mimetypes/application-x-emblazer-document.png"})
        EXPECT_TRUE(QFileInfo::exists(prefix + "/" + file)) << file;
    // The entry must name the editor by its full path under the chosen prefix, in quotes so that a
    // path with blanks stays one word.
    EXPECT_TRUE(ReadFile(prefix + "/share/applications/" EMBLAZER_APP_ID ".desktop").contains("Exec=\"" + prefix.toUtf8() + "/bin/emblazer\" %f"));

    // The installed command line hands what it does not carry out itself to the whole one, installed
    // in the program folder.
    QProcess cli;
    cli.start(prefix + "/bin/emblazer-cli", {"info", prefix + "/share/icons/hicolor/48x48/apps/" EMBLAZER_APP_ID ".png"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_TRUE(cli.readAllStandardOutput().contains("width: 48\n"));

    const QString home = dir.filePath("home");
    QDir().mkpath(home + "/work");
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings of the user running the test must not lead the editor elsewhere. Without the XDG
    // variables the defaults lie below HOME, which is set to the temporary home.
    for (const char* name : {"EMBLAZER_REGISTRY", "EMBLAZER_PROFILE", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The editor has to end by itself; otherwise the wait below would run to its limit and fail.
    env.insert("EMBLAZER_QUIT_WHEN_SHOWN", "1");
    editor.setProcessEnvironment(env);
    // The debug log is looked for in this folder at the end.
    editor.setWorkingDirectory(home + "/work");
    editor.start(prefix + "/bin/emblazer", {});
    ASSERT_TRUE(editor.waitForFinished(60000));
    EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();

    CIniFile registry;
    ASSERT_EQ(registry.Load(home + "/.config/Emblazer/registry.ini"), CIniFile::Status::Ok);
    // A missing value becomes an empty string, which matches neither accepted folder. Both of
    // those end in a slash, as the log's name is appended directly.
    const QString path = registry.Value("Emblazer", "Path").value_or(QString());
    EXPECT_TRUE(path == prefix + "/share/emblazer/install/" || path == home + "/.local/share/Emblazer/install/")
        << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path + "Emblazer.log")) << "the main log of a completed start";
    EXPECT_TRUE(ReadFile(home + "/work/EZDbgRel.log").contains("pMainFrame->UpdateWindow();"));
}
