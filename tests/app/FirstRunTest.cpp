// SPDX-License-Identifier: Apache-2.0
#include "app/FirstRun.h"
#include "framework/IniFile.h"
#include "libs/registry/RegHnd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A home of its own: configuration and data folders in a temporary folder, no registry named.
class FirstRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saved before it is cleared: a named registry would make the function write nothing, as
        // the last test shows.
        m_saved = qgetenv("EMBLAZER_REGISTRY");
        qunsetenv("EMBLAZER_REGISTRY");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toLocal8Bit());
        m_installed = m_dir.filePath("prefix/share/emblazer/install");
        ASSERT_TRUE(QDir().mkpath(m_installed + "/CfgFile"));
        ASSERT_TRUE(WriteFile(m_installed + "/Emblazer.cfg", "[App]\n"));
        // A file in a subfolder lets the copy test show that nested folders are copied too.
        ASSERT_TRUE(WriteFile(m_installed + "/CfgFile/ZT544.cfg", "[Printer]\n"));
    }

    void TearDown() override
    {
        // The read-only test takes this right away, and without it the temporary folder's contents
        // could not be deleted. This runs after a skipped or failed test as well.
        QFile(m_installed).setPermissions(QFile(m_installed).permissions() | QFileDevice::WriteOwner);
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        if (!m_saved.isEmpty())
            qputenv("EMBLAZER_REGISTRY", m_saved);
    }

    QString Registry() const { return m_dir.filePath("config/Emblazer/registry.ini"); }

    // Loads the file anew on each call, so it shows what is on disk now. The fallback text tells a
    // missing key from an empty value.
    QString Value(const char* key) const
    {
        CIniFile ini;
        ini.Load(Registry());
        return ini.Value("Emblazer", key).value_or("(missing)");
    }

    QTemporaryDir m_dir;
    QString m_installed;
    QByteArray m_saved;
};

} // namespace

TEST_F(FirstRunTest, AWritableInstallationIsNamedAsItIs)
{
    const FirstRunResult result = PrepareFirstRunRegistry(m_installed, "1.0");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.registry, Registry());
    EXPECT_EQ(Value("Path"), m_installed + "/") << "the file names are glued to it";
    EXPECT_EQ(Value("Version"), "1.0");
    for (const char* key : {"Application Name", "HtmlHelpFile", "Autodetect", "HeaderNewFile", "Settings", "Customer"})
        EXPECT_NE(Value(key), "(missing)") << key;

    // A second start finds the file and leaves it alone, changes and all.
    ASSERT_TRUE(CIniFile::Update(Registry(), [](CIniFile& ini) { ini.SetValue("Emblazer", "Customer", "1"); }));
    EXPECT_EQ(PrepareFirstRunRegistry(m_installed, "1.0").registry, "");
    // The changed value shows that the second call did not rewrite the file with its defaults.
    EXPECT_EQ(Value("Customer"), "1");
}

// The installation is read where it is by every user: the logs go to the user's state folder.
TEST_F(FirstRunTest, AReadOnlyInstallationIsNamedAsItIs)
{
    ASSERT_TRUE(QFile(m_installed).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const FirstRunResult result = PrepareFirstRunRegistry(m_installed, "1.0");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(Value("Path"), m_installed + "/");
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("data/Emblazer"))) << "nothing copied";
}

// A registry the first run wrote follows the installation: one an earlier version pointed at its
// per-user copy is pointed back at it, and the version is the installed one after an upgrade.
// Every other value, and a registry naming another installation, stay as the user left them.
TEST_F(FirstRunTest, ARegistryOfTheFirstRunFollowsTheInstallation)
{
    const QString installed = m_installed + "/", copy = m_dir.filePath("data/Emblazer/install/");
    struct Case {
        QString path, version;
        QString wantPath, wantVersion;
    };
    const std::vector<Case> cases = {
        {copy, "0.9", installed, "1.0"},
        {installed, "0.9", installed, "1.0"},
        {installed, "1.0", installed, "1.0"},
        {"/opt/other/", "0.9", "/opt/other/", "0.9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path.toStdString() + " " + c.version.toStdString());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Registry()).absolutePath()));
        ASSERT_TRUE(WriteFile(Registry(), ("; the user's note\n[Emblazer]\nPath=" + c.path + "\nVersion=" + c.version +
                                           "\nCustomer=1\n[Ports]\nCOM9=/dev/ttyUSB3\n").toUtf8()));
        const FirstRunResult result = PrepareFirstRunRegistry(m_installed, "1.0");
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(!result.registry.isEmpty(), c.path != c.wantPath || c.version != c.wantVersion);
        EXPECT_EQ(Value("Path"), c.wantPath);
        EXPECT_EQ(Value("Version"), c.wantVersion);
        EXPECT_EQ(Value("Customer"), "1");
        const QByteArray text = ReadFile(Registry());
        EXPECT_TRUE(text.startsWith("; the user's note\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("COM9=/dev/ttyUSB3\n")) << text.toStdString();
    }
}

// $XDG_CONFIG_DIRS is searched in its order when the user has no registry file; such a file is
// the administrator's, and the first run writes none for the user.
TEST_F(FirstRunTest, TheSystemsRegistryIsFoundInTheConfigurationFolders)
{
    const QString first = m_dir.filePath("etc1"), second = m_dir.filePath("etc2");
    ASSERT_TRUE(QDir().mkpath(second + "/Emblazer"));
    ASSERT_TRUE(WriteFile(second + "/Emblazer/registry.ini", "[Emblazer]\nPath=/opt/site/\n"));
    qputenv("XDG_CONFIG_DIRS", ("relative/etc:" + first + ":" + second).toLocal8Bit());
    EXPECT_EQ(CRegHnd::LocateRegistryFile().ToQString(), second + "/Emblazer/registry.ini");
    EXPECT_EQ(PrepareFirstRunRegistry(m_installed, "1.0").registry, "");
    EXPECT_FALSE(QFileInfo::exists(Registry()));
    ASSERT_TRUE(QDir().mkpath(first + "/Emblazer"));
    ASSERT_TRUE(WriteFile(first + "/Emblazer/registry.ini", "[Emblazer]\n"));
    EXPECT_EQ(CRegHnd::LocateRegistryFile().ToQString(), first + "/Emblazer/registry.ini") << "the first folder first";
    qputenv("XDG_CONFIG_DIRS", "relative/etc");
    EXPECT_EQ(CRegHnd::LocateRegistryFile().ToQString(), Registry()) << "a relative folder is no configuration folder";
    qunsetenv("XDG_CONFIG_DIRS");
}

TEST_F(FirstRunTest, NothingIsWrittenOutsideAnInstallationOrWhenARegistryIsNamed)
{
    EXPECT_EQ(PrepareFirstRunRegistry(QString(), "1.0").registry, "");
    // This folder is never created, so it holds no installation.
    EXPECT_EQ(PrepareFirstRunRegistry(m_dir.filePath("elsewhere"), "1.0").registry, "");
    qputenv("EMBLAZER_REGISTRY", m_dir.filePath("named.ini").toLocal8Bit());
    EXPECT_EQ(PrepareFirstRunRegistry(m_installed, "1.0").registry, "");
    // TearDown restores this variable only when it had a value before; without this line the name
    // could leak into later tests.
    qunsetenv("EMBLAZER_REGISTRY");
    // Checked after all three calls, so a file written by any of them would fail here.
    EXPECT_FALSE(QFileInfo::exists(Registry()));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("named.ini")));
}
