// SPDX-License-Identifier: Apache-2.0
#include "libs/registry/RegHnd.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Gives each test its own folder and registry path. The file itself is not created, so a test that
// needs content writes it first.
class RegHndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath("registry.ini");
        qputenv("EMBLAZER_REGISTRY", m_file.toLocal8Bit());
    }
    // The variable belongs to the whole process and would otherwise still point at a deleted
    // folder in later tests.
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
    // Version does exist, but under [Other]; a lookup that ignored sections would return 9.
    EXPECT_EQ(reg.ReadStringRegValue(CString("Version")), "ERROR") << "values of other sections are not ours";

    BOOL ok = TRUE;
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 3, &ok), 7u);
    EXPECT_TRUE(ok);
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Customer"), 3, &ok), 3u) << "not a number";
    EXPECT_FALSE(ok);
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Missing"), 5, &ok), 5u);
    EXPECT_FALSE(ok);
    // The success flag may be left out. The default of 0 differs from the stored 0x10, so 16 must
    // come from the file.
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Hex"), 0), 16u);
}

TEST_F(RegHndTest, WritingKeepsTheOtherValuesAndNoFileMeansError)
{
    CRegHnd reg;
    ASSERT_TRUE(reg.InitObject(nullptr, CString("Emblazer")));
    // InitObject succeeds without a file, and the missing file shows up when a value is read.
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "ERROR") << "no file yet";
    // The file appears after InitObject, so the following calls must go to the file again and not
    // rely on what was found at the start.
    WriteFile(m_file, "[Emblazer]\nPath=/opt/e/\n[Ports]\nCOM9=/dev/pts/7\n");
    ASSERT_TRUE(reg.WriteDWORDRegValue(CString("Settings"), 0));
    // The default of 9 differs from the stored 0, which proves that the zero was really written.
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 9), 0u);
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "/opt/e/");
    const auto ports = reg.ReadPortMap();
    ASSERT_EQ(ports.count(CString("COM9")), 1u);
    EXPECT_EQ(ports.at(CString("COM9")), "/dev/pts/7");
    EXPECT_FALSE(CRegHnd().InitObject(nullptr, CString())) << "a registry handler needs an application name";
}

TEST_F(RegHndTest, TextsRoundTripAndNumbersAreDecimalUnlessHex)
{
    // The semicolon and the comma are part of the values here; they must neither start a comment
    // nor split a list.
    WriteFile(m_file, "; installation\n[Emblazer]\nPath=/opt/x;y/\nList=a,b\nSettings=010\n[Ports]\nCOM9=/dev/pts/7\n");
    CRegHnd reg;
    ASSERT_TRUE(reg.InitObject(nullptr, CString("Emblazer")));
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "/opt/x;y/");
    EXPECT_EQ(reg.ReadStringRegValue(CString("List")), "a,b");
    // Texts that a plain INI writer could alter: separators, quotes, outer blanks and leading
    // zeros must come back exactly. Each pass overwrites the same key.
    for (const char* text : {"a=b;c,d", "\"in quotes\"", " padded ", "0042"})
    {
        ASSERT_TRUE(reg.WriteStringRegValue(CString("Text"), CString(text)));
        EXPECT_EQ(reg.ReadStringRegValue(CString("Text")), text);
    }
    EXPECT_EQ(reg.ReadPortMap().at(CString("COM9")), "/dev/pts/7");
    EXPECT_TRUE(ReadFile(m_file).startsWith("; installation\n[Emblazer]\nPath=/opt/x;y/\n")) << "the rest stays";

    // A leading zero does not mean octal, so 010 is 10. The largest value is 4294967295; one more
    // is refused rather than wrapped to 0.
    struct Case {
        const char* text;
        bool ok;
        DWORD value;
    } cases[] = {{"010", true, 10},        {"0x10", true, 16},       {"0X1f", true, 31},  {" 7 ", true, 7},
                 {"4294967295", true, 0xFFFFFFFFu}, {"4294967296", false, 0}, {"-1", false, 0}, {"0x", false, 0},
                 {"12a", false, 0},         {"1e3", false, 0},        {"", false, 0},      {"0x1G", false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        DWORD value = 99;
        EXPECT_EQ(CRegHnd::ParseDWORD(CString(c.text), value), c.ok);
        if (c.ok)
        {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(reg.ReadDWORDRegValue(CString("Settings"), 0), 10u);
}

TEST_F(RegHndTest, AnUnreadableFileSaysWhy)
{
    CRegHnd reg;
    ASSERT_TRUE(reg.InitObject(nullptr, CString("Emblazer")));
    EXPECT_EQ(reg.GetFileError(), "No such file or directory");
    // A folder in place of the file exists but cannot be read as a file, so the reason differs
    // from that of a missing one.
    ASSERT_TRUE(QDir().mkdir(m_file));
    EXPECT_EQ(reg.GetFileError(), "It is a folder");
    EXPECT_EQ(reg.ReadStringRegValue(CString("Path")), "ERROR");
    EXPECT_FALSE(reg.WriteDWORDRegValue(CString("Settings"), 0));
    // Removing the folder succeeds only while it is empty, so the refused write cannot have left
    // anything in it.
    ASSERT_TRUE(QDir().rmdir(m_file));
    WriteFile(m_file, "[Emblazer]\n");
    EXPECT_TRUE(reg.GetFileError().IsEmpty());
}
