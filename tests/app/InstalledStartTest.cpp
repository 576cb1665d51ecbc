// SPDX-License-Identifier: Apache-2.0
#include "ProgramVersion.h"
#include "framework/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// The environment variable wins over the folder compiled in, so the test can be pointed at another
// build folder; a variable that is set but empty counts as unset.
QString BinaryDir()
{
    const QByteArray env = qgetenv("EMBLAZER_BINARY_DIR");
    return env.isEmpty() ? QStringLiteral(EMBLAZER_BINARY_DIR) : QString::fromLocal8Bit(env);
}

constexpr uid_t kNobody = 65534;

// The install of this build under a fresh prefix, made once for the tests below.
class InstalledStart : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        // Every user may go through the folders to the prefix and to the homes made in it.
        ASSERT_EQ(::chmod(QFile::encodeName(s_dir->path()).constData(), 0755), 0);
        s_prefix = s_dir->filePath("prefix");
        QProcess install;
        install.start(QStringLiteral("cmake"), {"--install", BinaryDir(), "--prefix", s_prefix});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        // The read-only prefix is made writable again to be removed.
        QDirIterator it(s_prefix, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ::chmod(QFile::encodeName(s_prefix).constData(), 0755);
        while (it.hasNext())
            ::chmod(QFile::encodeName(it.next()).constData(), 0755);
        delete s_dir;
        s_dir = nullptr;
    }

    // A fresh home of its own for a run; owned by the user the run is made as.
    QString Home(const QString& name, bool asNobody)
    {
        const QString home = s_dir->filePath(name);
        EXPECT_TRUE(QDir().mkpath(home));
        if (asNobody)
        {
            EXPECT_EQ(::chown(QFile::encodeName(home).constData(), kNobody, kNobody), 0);
        }
        return home;
    }

    struct Run {
        int status = -1;
        QString out, err;
    };
    // A program run with a home and none of the settings of this run: no registry or profile
    // named, the folders the XDG rules default to. asNobody: as an unprivileged user.
    static Run Start(const QString& program, const QStringList& args, const QString& home, const QString& folder,
                     bool asNobody)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"EMBLAZER_REGISTRY", "EMBLAZER_PROFILE", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_STATE_HOME", "XDG_CONFIG_DIRS", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        env.insert("HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("EMBLAZER_QUIT_WHEN_SHOWN", "1");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder);
        if (asNobody)
            process.setChildProcessModifier([] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(99);
            });
        process.start(program, args);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }

    // Every file and folder under the prefix, with its size and time of change.
    static QStringList Listing()
    {
        QStringList listing;
        QDirIterator it(s_prefix, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QFileInfo info(it.next());
            listing << QString("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        }
        listing.sort();
        return listing;
    }

    static QString RegistryPath(const QString& home)
    {
        CIniFile registry;
        EXPECT_EQ(registry.Load(home + "/.config/Emblazer/registry.ini"), CIniFile::Status::Ok);
        return registry.Value("Emblazer", "Path").value_or(QString());
    }

    static QTemporaryDir* s_dir;
    static QString s_prefix;
};

QTemporaryDir* InstalledStart::s_dir = nullptr;
QString InstalledStart::s_prefix;

} // namespace

// A first start of the installed editor in a home with no registry file: it finds its
// installation by itself and names it as it is.
TEST_F(InstalledStart, TheInstalledEditorStartsOnItsInstalledData)
{
    for (const char* file : {"bin/emblazer", "bin/emblazer-cli", "bin/emblazer-printer-sim",
                             "share/emblazer/install/Emblazer.cfg", "share/emblazer/install/CfgFile",
                             "share/emblazer/install/Emblazer.html", "share/man/man1/emblazer-cli.1.gz",
                             "share/applications/" EMBLAZER_APP_ID ".desktop", "share/mime/packages/emblazer.xml",
                             "share/icons/hicolor/48x48/apps/" EMBLAZER_APP_ID ".png",
                             "share/icons/hicolor/scalable/apps/" EMBLAZER_APP_ID ".svg",
                             "share/metainfo/" EMBLAZER_APP_ID ".metainfo.xml",
                             "share/icons/hicolor/256x256/mimetypes/application-x-emblazer-document.png"})
        EXPECT_TRUE(QFileInfo::exists(s_prefix + "/" + file)) << file;
    EXPECT_TRUE(ReadFile(s_prefix + "/share/applications/" EMBLAZER_APP_ID ".desktop")
                    .contains("Exec=\"" + s_prefix.toUtf8() + "/bin/emblazer\" %f"));

    const QString home = Home("home", false);
    QDir().mkpath(home + "/work");
    const Run editor = Start(s_prefix + "/bin/emblazer", {}, home, home + "/work", false);
    EXPECT_EQ(editor.status, 0) << editor.err.toStdString();
    EXPECT_EQ(RegistryPath(home), s_prefix + "/share/emblazer/install/");
    EXPECT_TRUE(QFileInfo::exists(home + "/.local/state/Emblazer/Emblazer.log")) << "the main log of a completed start";
    EXPECT_TRUE(ReadFile(home + "/work/EZDbgRel.log").contains("pMainFrame->UpdateWindow();"));
    EXPECT_FALSE(QFileInfo::exists(s_prefix + "/share/emblazer/install/Emblazer.log"));
}

// An installation for every user of the machine: a prefix nobody may write, a user without rights
// started in a folder of it. The editor starts, its logs go to the user's state folder, nothing is
// written under the prefix and nothing of the installation is copied.
TEST_F(InstalledStart, AReadOnlyInstallationStartsForAnUnprivilegedUser)
{
    // The tests run as root: the run is made as nobody, whom the permissions bind.
    const bool asNobody = ::geteuid() == 0;
    for (const char* file : {"", "/bin", "/share", "/share/emblazer", "/share/emblazer/install", "/share/emblazer/install/CfgFile"})
        ASSERT_EQ(::chmod(QFile::encodeName(s_prefix + file).constData(), 0555), 0) << file;
    const QStringList before = Listing();
    const QString home = Home("user", asNobody);
    // A folder of the prefix: the user may not write the trace there.
    const Run editor = Start(s_prefix + "/bin/emblazer", {}, home, s_prefix + "/bin", asNobody);
    if (editor.status == 99)
        GTEST_SKIP() << "cannot run as an unprivileged user";
    EXPECT_EQ(editor.status, 0) << editor.err.toStdString();
    EXPECT_EQ(editor.out, "shown\n") << editor.err.toStdString();
    EXPECT_EQ(RegistryPath(home), s_prefix + "/share/emblazer/install/");
    const QString state = home + "/.local/state/Emblazer/";
    EXPECT_TRUE(ReadFile(state + "EZDbgRel.log").contains("pMainFrame->UpdateWindow();")) << "the trace";
    EXPECT_TRUE(QFileInfo(state + "Emblazer.log").isFile()) << "the main log";
    EXPECT_FALSE(QFileInfo::exists(home + "/.local/share/Emblazer")) << "no copy of the installation";
    EXPECT_EQ(Listing(), before) << "nothing written under the prefix";

    // The command line of a user who never started the editor: a picture's facts need no
    // installation; the printers it lists are the installation's, found by itself.
    const QString picture = s_prefix + "/share/icons/hicolor/48x48/apps/" EMBLAZER_APP_ID ".png";
    const Run info = Start(s_prefix + "/bin/emblazer-cli", {"info", picture}, Home("fresh", asNobody), "/", asNobody);
    EXPECT_EQ(info.status, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.startsWith("width: 48\nheight: 48\n")) << info.out.toStdString();
    EXPECT_EQ(info.err, "");

    const QString fresh = Home("fresh-models", asNobody);
    const Run models = Start(s_prefix + "/bin/emblazer-cli", {"models"}, fresh, "/", asNobody);
    EXPECT_EQ(models.status, 0) << models.err.toStdString();
    EXPECT_TRUE(models.out.contains("\nZT544\n")) << models.out.toStdString();
    EXPECT_EQ(RegistryPath(fresh), s_prefix + "/share/emblazer/install/") << "written as the editor's first start writes it";
    EXPECT_EQ(Listing(), before);
}
