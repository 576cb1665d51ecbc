// SPDX-License-Identifier: Apache-2.0
#include "RasterFixture.h"

#include "app/EmblazerApp.h"
#include "dialogs/HeaderDataDlg.h"
#include "document/KxLogFile.h"
#include "framework/ScriptedUserInterface.h"
#include "support/TestSupport.h"
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class KxLogFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app.m_strPath = CString(dir.path() + "/");
        // Bit 0 must be set for a file to be written: the values 2 and 0 used further down lead to
        // the file dialog and then to nothing.
        app.m_dwKxOptions = 1;
    }

    // Chooses the name in the save dialog and answers the release and version dialog.
    void Choose(const QString& name, UINT release = 3, UINT version = 12)
    {
        ui->QueueFilePath(CString(dir.filePath(name)));
        // The answer runs later, while the save shows its dialog, so release and version are
        // captured by value: the arguments of this call are gone by then.
        ui->QueueDialogAnswer(IDOK, [=](CDialog& d) {
            auto& header = static_cast<CHeaderDataDlg&>(d);
            header.m_nRelease = release;
            header.m_nVersion = version;
        });
    }

    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
    CEmblazerApp app;
    ScopedScriptedUi ui;
};

// Adds the bytes as 16-bit words, low byte first, and keeps the low 16 bits. An odd last byte
// counts as a low byte: 01 02 03 gives 0x0201 + 0x0003 = 0x0204.
quint32 WordSum(const QByteArray& bytes)
{
    quint32 sum = 0;
    for (int i = 0; i < bytes.size(); ++i)
        sum += (i & 1) ? quint32(quint8(bytes[i])) << 8 : quint32(quint8(bytes[i]));
    return sum & 0xFFFF;
}

} // namespace

// A short name is filled up with underscores to eight characters, report becoming report__, and a
// long one is cut after the eighth, monthlylogo becoming monthlyl. An upper-case extension is
// accepted and written in lower case.
TEST_F(KxLogFile, NamesAreMadeEightDotThree)
{
    struct Case {
        const char* chosen;
        const char* written;
        const char* message; // empty: none
    };
    const Case cases[] = {
        {"report.log", "report__.log", "too short"},
        {"monthlylogo.log", "monthlyl.log", "too long"},
        {"abcdefgh.log", "abcdefgh.log", ""},
        {"a.LOG", "a_______.log", "too short"},
    };
    for (const Case& c : cases)
    {
        RasterLogo logo(64, 32, 64, 32);
        ui->ClearRecords();
        Choose(c.chosen);
        logo.doc.SaveKxLogFile();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(c.written))) << c.chosen;
        EXPECT_FALSE(QString(c.chosen) != c.written && QFileInfo::exists(dir.filePath(c.chosen))) << c.chosen;
        const auto boxes = ui->Boxes();
        if (*c.message == '\0')
        {
            EXPECT_TRUE(boxes.empty()) << c.chosen;
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.chosen;
        EXPECT_EQ(boxes[0].text, CString::Formatted("The selected file name: %s\nwas %s.\nIt will be automatically "
                                                    "formatted into old Dos style (8.3): %s.",
                                                    c.chosen, c.message, c.written));
        EXPECT_EQ(boxes[0].caption, "Emblazer");
        EXPECT_EQ(boxes[0].Icon(), UINT(MB_ICONSTOP));
        QFile::remove(dir.filePath(c.written));
    }
}

// The expected size is 48 header bytes, 64 x 32 / 8 = 256 raster bytes and 2 more bytes, 306 in
// all. The two black corner dots mark the first and the last bit of the raster.
TEST_F(KxLogFile, HeaderLogoAndChecksumLayout)
{
    RasterLogo logo(64, 32, 64, 32);
    logo.Draw({"#.......", "........"});
    logo.dc.SetPixel(63, 31, RGB(0, 0, 0));
    // The date is taken on both sides of the save, so a run across midnight still finds its day in
    // the header.
    const QByteArray dayBefore = QDate::currentDate().toString("yyMMdd").toLatin1();
    Choose("report.log", 3, 12);
    logo.doc.SaveKxLogFile();
    const QByteArray dayAfter = QDate::currentDate().toString("yyMMdd").toLatin1();

    const auto dialogs = ui->Records(UiRecord::Kind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].text, "Log KX files (*.log)|*.log|All Files (*.*)|*.*||");
    const auto modal = ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(modal.size(), 1u);
    EXPECT_EQ(modal[0].caption, "Korvex Halden");

    const QByteArray file = ReadFile(dir.filePath("report__.log"));
    ASSERT_EQ(file.size(), 306);
    EXPECT_EQ(file.left(6), "$MOD$ ");
    EXPECT_TRUE(file.mid(6, 6) == dayBefore || file.mid(6, 6) == dayAfter);
    EXPECT_EQ(file[12], '\0');
    EXPECT_EQ(file.mid(13, 4), "0312");
    EXPECT_EQ(file[17], '\0');
    EXPECT_EQ(file.mid(18, 12), "REPORT__.LOG");
    EXPECT_EQ(file[30], '\0');
    // Read low byte first, these three bytes are 0x000132 = 306, the size of the whole file.
    EXPECT_EQ(file.mid(31, 3), QByteArray("\x32\x01\x00", 3));
    EXPECT_EQ(file.mid(34, 14), QByteArray(14, '\0'));
    // Bit 1 is a black dot, rows from the top.
    EXPECT_EQ(quint8(file[48]), 0x80);
    EXPECT_EQ(quint8(file[49]), 0x00);
    EXPECT_EQ(quint8(file[48 + 255]), 0x01);
    EXPECT_EQ(WordSum(file), 0u) << "the checksum makes the words sum to 0";
}

// The checksum is the negated word sum. For the even body 0x0201 + 0x0403 = 0x0604 gives 0xF9FC;
// for the odd one the last byte stands alone as a low byte. A null pointer is accepted with length
// 0.
TEST(KxChecksum, OddAndEvenBodies)
{
    const BYTE even[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(kxfile::Checksum(even, 4), WORD(0x10000 - 0x0604));
    const BYTE odd[] = {0xFF, 0xFF, 0x01};
    EXPECT_EQ(kxfile::Checksum(odd, 3), WORD(0x10000 - 0x0000)) << "0xFFFF + 0x0001 wraps to 0";
    EXPECT_EQ(kxfile::Checksum(nullptr, 0), 0);
}

TEST_F(KxLogFile, NothingIsWrittenWithoutTheOptionBitOrTheLogExtension)
{
    struct Case {
        DWORD customer;
        const char* name;
    };
    // Option value 2 lacks bit 0 and report.txt lacks the extension; the last case has a good name
    // but no bit at all.
    for (const Case& c : {Case{2, "report.log"}, Case{1, "report.txt"}, Case{0, "abcdefgh.log"}})
    {
        app.m_dwKxOptions = c.customer;
        RasterLogo logo(64, 32, 64, 32);
        ui->ClearRecords();
        ui->QueueFilePath(CString(dir.filePath(c.name)));
        logo.doc.SaveKxLogFile();
        EXPECT_EQ(ui->Records(UiRecord::Kind::FileDialog).size(), 1u) << c.name;
        EXPECT_EQ(ui->Records().size(), 1u) << c.customer << " " << c.name << ": only the dialog";
        EXPECT_TRUE(Files().isEmpty()) << c.name;
    }
}

TEST_F(KxLogFile, CancelledOrRefusedSaveLeavesAnExistingFile)
{
    const QByteArray old = "an older KX log file";
    ASSERT_TRUE(WriteFile(dir.filePath("abcdefgh.log"), old));
    RasterLogo logo(64, 32, 64, 32);
    ui->QueueFilePath(CString(dir.filePath("abcdefgh.log")));
    ui->QueueDialogAnswer(IDCANCEL);
    logo.doc.SaveKxLogFile();
    EXPECT_EQ(ReadFile(dir.filePath("abcdefgh.log")), old) << "not truncated by a cancelled dialog";
    EXPECT_EQ(Files(), QStringList{"abcdefgh.log"});

    // The 8.3 name may be another, existing file: the dialog only asked about the chosen name.
    ASSERT_TRUE(WriteFile(dir.filePath("report__.log"), old));
    ui->ClearRecords();
    Choose("report.log");
    ui->QueueBoxAnswer(IDOK);
    ui->QueueBoxAnswer(IDNO);
    logo.doc.SaveKxLogFile();
    ASSERT_EQ(ui->Boxes().size(), 2u);
    EXPECT_EQ(ui->Boxes()[1].Buttons(), UINT(MB_YESNO));
    EXPECT_EQ(ReadFile(dir.filePath("report__.log")), old);

    // A write that fails part way (a file-size limit below the new file) keeps the old file too.
    ui->ClearRecords();
    Choose("abcdefgh.log");
    ASSERT_TRUE(testing_support::WithFileSizeLimit(100, [&] { logo.doc.SaveKxLogFile(); }));
    EXPECT_EQ(ReadFile(dir.filePath("abcdefgh.log")), old);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_TRUE(ui->Boxes()[0].text.ToQString().startsWith("No file: "));
    EXPECT_TRUE(ui->Boxes()[0].text.ToQString().endsWith("his integrity is right.\nFile too large")) << "and its cause";
    EXPECT_EQ(Files(), QStringList({"abcdefgh.log", "report__.log"}));
}

TEST_F(KxLogFile, FolderThatCannotBeWrittenGivesTheOpenMessage)
{
    RasterLogo logo(64, 32, 64, 32);
    ui->QueueFilePath(CString(dir.filePath("nofolder/abcdefgh.log")));
    logo.doc.SaveKxLogFile();
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, CString("No file: ") + CString(dir.filePath("nofolder/abcdefgh.log")) +
                                       " open. Verify if the path is correct, if the file is open by another "
                                       "process or his integrity is right.");
    EXPECT_TRUE(ui->Records(UiRecord::Kind::Modal).empty()) << "asks nothing before it can write";
}
