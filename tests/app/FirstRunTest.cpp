/*
 * Tests how PrepareFirstRunRegistry sets up a user's registry file: from a writable installation,
 * from a read-only one that must be copied, and in the cases where it must write nothing. The
 * fixture builds a tiny installation and redirects the user's folders through environment
 * variables, so these must be set before each call. An empty registry name in the result means
 * that no file was written.
 */
#include "app/FirstRun.h"
#include "framework/IniFile.h"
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

TEST_F(FirstRunTest, AReadOnlyInstallationIsCopiedForTheUser)
{
    // The execute right stays, since a folder without it cannot be entered to read the files to
    // copy.
    if (QFileInfo(m_installed).isWritable() && !QFile(m_installed).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        GTEST_SKIP() << "cannot make a read-only folder";
    // Root can write whatever the mode bits say; the folder would then count as writable and the
    // copy would not be made.
    if (QFileInfo(m_installed).isWritable())
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    const FirstRunResult result = PrepareFirstRunRegistry(m_installed, "1.0");
    EXPECT_EQ(result.error, "");
    const QString copy = m_dir.filePath("data/Emblazer/install/");
    EXPECT_EQ(Value("Path"), copy);
    EXPECT_TRUE(QFileInfo(copy + "CfgFile/ZT544.cfg").isFile());
    // The source folder has lost its write permission, so this shows that the copy did not inherit
    // that.
    EXPECT_TRUE(QFileInfo(copy).isWritable()) << "the main log goes there";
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
