#include "libs/registry/RegHnd.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class RegHndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath("registry.ini");
        qputenv("EMBLAZER_REGISTRY", m_file.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("EMBLAZER_REGISTRY"); }

    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace

TEST_F(RegHndTest, MissingTextsAnswerErrorAndNumbersFallBack)
{
    WriteFile(m_file, "[Emblazer]\nApplication Name=Emblazer\nPath=/opt/emblazer/\nSettings=7\nCustomer=abc\n"
                      "Hex=0x10\n[Other]\nVersion=9\n");
    CRegHnd reg;
    ASSERT_TRUE(reg.InitObject(nullptr, CString("Emblazer")));
    EXPECT_EQ(reg.ReadStringRegValue(CString("Application Name")), "Emblazer");
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "/opt/emblazer/");
    EXPECT_EQ(reg.ReadStringRegValue(CString("Version")), "ERROR") << "values of other sections are not ours";

    BOOL ok = TRUE;
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 3, &ok), 7u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Customer"), 3, &ok), 3u) << "not a number";
    EXPECT_FALSE(ok);
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Missing"), 5, &ok), 5u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Hex"), 0), 16u);
}

TEST_F(RegHndTest, WritingKeepsTheOtherValuesAndNoFileMeansError)
{
    CRegHnd reg;
    ASSERT_TRUE(reg.InitObject(nullptr, CString("Emblazer")));
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "ERROR") << "no file yet";
    WriteFile(m_file, "[Emblazer]\nPath=/opt/e/\n[Ports]\nCOM9=/dev/pts/7\n");
    ASSERT_TRUE(reg.WriteDWORDRegValue(CString("Settings"), 0));
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 9), 0u);
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "/opt/e/");
    const auto ports = reg.ReadPortMap();
    ASSERT_EQ(ports.count(CString("COM9")), 1u);
    EXPECT_EQ(ports.at(CString("COM9")), "/dev/pts/7");
    EXPECT_FALSE(CRegHnd().InitObject(nullptr, CString())) << "a registry handler needs an application name";
}
