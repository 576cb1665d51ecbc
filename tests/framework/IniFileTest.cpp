// SPDX-License-Identifier: Apache-2.0
#include "framework/IniFile.h"
#include "framework/Profile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Exercises CIniFile's parsing, encoding and saving, then CProfile, which keeps its settings and
// recent files in the same kind of file. The fixture gives a test its own temporary folder,
// removed with m_dir, and m_path names a file in it that does not exist until the test writes it.
// Several tests compare the raw bytes on disk, because an update has to leave the rest of the file
// alone. The CProfile tests point EMBLAZER_PROFILE at m_path before they construct a profile.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath("settings.ini");
    }
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(IniFileTest, ValuesReadBackExactlyAsWritten)
{
    // Values that are easily damaged on the way to a file and back: outer spaces, quotes, line
    // breaks, backslashes, leading zeros, and characters that begin a comment or section.
    const QString values[] = {
        "/opt/x;y/",  "a,b,c",        "k=v=w",         "\"quoted\"",      "\"",         "say \"hi\"",
        " lead",      "trail ",       "  ",            "",                "007",        "010",
        "C:\\dir\\",  "back\\slash\"", "two\nlines",    "cr\rhere",        "tab\tinside", "\ttab first",
        "; not a comment", "# nor this", "[not a section]", "é ü 漢字",    "0x1F",       "=",
    };
    CIniFile ini;
    for (int i = 0; i < int(std::size(values)); ++i)
        ini.SetValue("Values", QStringLiteral("Key %1").arg(i), values[i]);
    ASSERT_TRUE(ini.Save(m_path));

    CIniFile back;
    ASSERT_EQ(back.Load(m_path), CIniFile::Status::Ok);
    for (int i = 0; i < int(std::size(values)); ++i)
    {
        SCOPED_TRACE(values[i].toStdString());
        EXPECT_EQ(back.Value("Values", QStringLiteral("Key %1").arg(i)), values[i]);
        // A file written by hand in the plain form reads the same.
        if (values[i] == values[i].trimmed() && !values[i].contains('\n') && !values[i].contains('\r') &&
            !(values[i].size() >= 2 && values[i].startsWith('"') && values[i].endsWith('"')))
        {
            // Such values need no quotes. A lone " is shorter than two characters and stays plain,
            // as does say "hi", which does not begin with a quote; "quoted" is left out because
            // reading strips a pair of outer quotes.
            EXPECT_EQ(CIniFile::EncodeValue(values[i]), values[i]) << "written plain";
        }
    }
    EXPECT_EQ(back.Keys("values").size(), qsizetype(std::size(values))) << "names compare without case";
}

TEST_F(IniFileTest, HandWrittenLinesAreReadAsAPersonMeansThem)
{
    CIniFile ini;
    ini.Parse("top = level\n"
              "[Recent File List]\r\n"
              "File1 = /home/u/a;b.bmp\r\n"
              "  ; Path = commented out\n"
              "Path\t=\t\"/with spaces/\"  \n"
              "no equals sign\n"
              "= no key\n"
              "Path=second line loses\n"
              "[ Other ]\n"
              "path=other section\n");
    EXPECT_EQ(ini.Value("", "top"), "level");
    // A semicolon inside a value starts no comment, and the CR of a CRLF line is not part of the
    // value.
    EXPECT_EQ(ini.Value("recent file list", "FILE1"), "/home/u/a;b.bmp");
    EXPECT_EQ(ini.Value("Recent File List", "Path"), "/with spaces/") << "the first line of a key wins";
    EXPECT_EQ(ini.Value("Other", "Path"), "other section");
    // In file order, with Path once despite its two lines. The commented line, the line without =
    // and the one without a name add no key.
    EXPECT_EQ(ini.Keys("Recent File List"), (QStringList{"File1", "Path"}));
    EXPECT_FALSE(ini.Value("Recent File List", "no equals sign"));
    EXPECT_FALSE(ini.Value("Missing", "Path"));
}

TEST_F(IniFileTest, WritingOneValueKeepsEveryOtherLineAndTheOrder)
{
    // A byte order mark, CRLF ends, comments, a blank line, bytes that are not UTF-8 and an
    // unended last line: the first update must keep all of it byte for byte.
    const QByteArray original = "\xEF\xBB\xBF; Emblazer installation\r\n"
                                "[Emblazer]\r\n"
                                "Path = /opt/e/\r\n"
                                "\r\n"
                                "# the ports\r\n"
                                "[Ports]\r\n"
                                "COM9=/dev/pts/3\r\n"
                                "odd line \xFF\xFE\r\n"
                                "[Recent File List]\r\n"
                                "File1=/a.bmp"; // no line end at the end
    ASSERT_TRUE(WriteFile(m_path, original));

    ASSERT_TRUE(CIniFile::Update(m_path, [](CIniFile& ini) { ini.SetValue("emblazer", "path", "/opt/x;y/"); }));
    QByteArray expected = original;
    expected.replace("Path = /opt/e/", "Path = /opt/x;y/");
    EXPECT_EQ(ReadFile(m_path), expected) << "the key keeps its spelling and spacing";

    ASSERT_TRUE(CIniFile::Update(m_path, [](CIniFile& ini) {
        ini.SetValue("Emblazer", "Settings", "0");
        ini.SetValue("Recent File List", "File2", "/b.bmp");
        ini.SetValue("Window", "Pos", "1,2");
    }));
    // Settings goes right after the section's last key, before the blank line and the comment that
    // lead to [Ports], and takes the file's CRLF.
    expected.replace("Path = /opt/x;y/\r\n", "Path = /opt/x;y/\r\nSettings=0\r\n");
    // File1 had no line end, so one is added before File2; otherwise both would run together on
    // one line. A blank line sets the new section off.
    expected += "\r\nFile2=/b.bmp\r\n\r\n[Window]\r\nPos=1,2\r\n";
    EXPECT_EQ(ReadFile(m_path), expected) << "new keys at the end of their section, new sections at the end";

    ASSERT_TRUE(CIniFile::Update(m_path, [](CIniFile& ini) { EXPECT_TRUE(ini.Remove("Ports", "com9")); }));
    expected.replace("COM9=/dev/pts/3\r\n", "");
    EXPECT_EQ(ReadFile(m_path), expected);
}

TEST_F(IniFileTest, SavingReplacesTheFileAtomically)
{
    ASSERT_TRUE(WriteFile(m_path, "[A]\nx=old\n"));
    // A second name for the old file: a write in place would change what it shows.
    const QString link = m_dir.filePath("old-link");
    ASSERT_EQ(::link(m_path.toLocal8Bit().constData(), link.toLocal8Bit().constData()), 0);
    ASSERT_TRUE(CIniFile::Update(m_path, [](CIniFile& ini) { ini.SetValue("A", "x", "new"); }));
    EXPECT_EQ(ReadFile(m_path), QByteArray("[A]\nx=new\n"));
    EXPECT_EQ(ReadFile(link), QByteArray("[A]\nx=old\n"));

    // A file reached through a symbolic link is replaced where it lies; the link stays.
    const QString target = m_dir.filePath("real.ini");
    const QString symlink = m_dir.filePath("linked.ini");
    ASSERT_TRUE(WriteFile(target, "[A]\nx=1\n"));
    ASSERT_TRUE(QFile::link(target, symlink));
    const auto privateRights = QFile::ReadOwner | QFile::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(target, privateRights));
    ASSERT_TRUE(CIniFile::Update(symlink, [](CIniFile& ini) { ini.SetValue("A", "x", "2"); }));
    EXPECT_TRUE(QFileInfo(symlink).isSymLink());
    // Qt also reports the current user's rights, in the 0x0700 bits; the mask drops them and
    // compares owner, group and others, here 0x6000.
    EXPECT_EQ(QFile::permissions(target) & 0x7077, privateRights) << "the file keeps its rights";
    EXPECT_EQ(ReadFile(target), QByteArray("[A]\nx=2\n"));
    // Cleared away because the folder listing at the end expects settings.ini alone.
    ASSERT_TRUE(QFile::remove(symlink) && QFile::remove(target));

    // A write that fails half-way leaves the old file whole and no temporary file behind.
    ASSERT_TRUE(QFile::remove(link));
    QString error;
    // Starts as true, so that the check below fails if the update never ran.
    bool written = true;
    ASSERT_TRUE(testing_support::WithFileSizeLimit(64, [&] {
        // 200 characters cannot fit under the limit of 64 bytes, so the new content cannot be
        // written whole.
        written = CIniFile::Update(
            m_path, [](CIniFile& ini) { ini.SetValue("A", "x", QString(200, QLatin1Char('z'))); }, &error);
    }));
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadFile(m_path), QByteArray("[A]\nx=new\n"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"settings.ini"});
}

TEST_F(IniFileTest, FilesThatCannotBeReadSayWhy)
{
    CIniFile ini;
    EXPECT_EQ(ini.Load(m_dir.filePath("none.ini")), CIniFile::Status::Missing);
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.ini"));
    EXPECT_EQ(ini.Load(m_dir.filePath("folder.ini")), CIniFile::Status::Unreadable);
    EXPECT_EQ(ini.ErrorText(), "It is a folder");
    const QString fifo = m_dir.filePath("fifo.ini");
    // Opening a fifo for reading normally waits for a writer; none exists here, so a plain open
    // would hang the test.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_EQ(ini.Load(fifo), CIniFile::Status::Unreadable) << "and does not block";
    EXPECT_EQ(ini.ErrorText(), "It is not a regular file");
    ASSERT_TRUE(WriteFile(m_path, QByteArray(CIniFile::kMaxBytes + 1, 'x')));
    EXPECT_EQ(ini.Load(m_path), CIniFile::Status::Unreadable);
    // Update has to give up when the present file cannot be loaded; saving anyway would put a
    // regular file in the fifo's place.
    EXPECT_FALSE(CIniFile::Update(fifo, [](CIniFile& i) { i.SetValue("A", "b", "c"); })) << "nothing replaces it";
    EXPECT_FALSE(QFileInfo(fifo).isFile());
}

TEST_F(IniFileTest, TheProfileKeepsPlainSectionNamesAndExactPaths)
{
    qputenv("EMBLAZER_PROFILE", m_path.toLocal8Bit());
    ASSERT_TRUE(WriteFile(m_path, "; kept\n[Settings]\nWindowPos=2,3,-1,-1,0,0,10,10,700,500\n"));
    {
        // The inner scope ends this profile before the second is made, so what that one reads has
        // come from the file.
        CProfile profile("Emblazer");
        profile.SetRecentFileCount(2);
        // The name holds a semicolon, a comma, a space and an equals sign, which must reach the
        // file as they are, with no %20 for the space.
        const QString odd = m_dir.filePath("a;b, c=d.bmp");
        profile.AddToRecentFileList(CString(m_dir.filePath("first.bmp")));
        profile.AddToRecentFileList(CString(odd));
        EXPECT_TRUE(profile.WriteProfileInt("General", "DrawToolColumns", 4));
        EXPECT_TRUE(profile.WriteProfileString("General", "Name", " spaced "));
        profile.AddToRecentFileList(CString(m_dir.filePath("third.bmp")));
    }
    CProfile again("Emblazer");
    again.SetRecentFileCount(2);
    const CStringArray recent = again.GetRecentFiles();
    ASSERT_EQ(recent.GetSize(), 2);
    // Newest first: with room for two, adding the third pushed first.bmp out.
    EXPECT_EQ(recent[0], CString(m_dir.filePath("third.bmp")));
    EXPECT_EQ(recent[1], CString(m_dir.filePath("a;b, c=d.bmp")));
    EXPECT_EQ(again.GetProfileString("Settings", "WindowPos"), "2,3,-1,-1,0,0,10,10,700,500");
    EXPECT_EQ(again.GetProfileInt("General", "DrawToolColumns", 3), 4u);
    EXPECT_EQ(again.GetProfileInt("General", "Missing", 3), 3u);
    EXPECT_EQ(again.GetProfileString("General", "Name"), " spaced ");
    const QByteArray text = ReadFile(m_path);
    EXPECT_TRUE(text.startsWith("; kept\n[Settings]\n")) << text.constData();
    EXPECT_TRUE(text.contains("[Recent File List]\n")) << text.constData();
    EXPECT_FALSE(text.contains("%20"));
    qunsetenv("EMBLAZER_PROFILE");
}

TEST_F(IniFileTest, AProfileBatchReachesTheFileInOneReplacementOverWhatOthersWrote)
{
    qputenv("EMBLAZER_PROFILE", m_path.toLocal8Bit());
    ASSERT_TRUE(WriteFile(m_path, "[General]\nDrawToolColumns=3\n"));
    // A save puts a new file in place of the old, so a changed inode number reveals a write and an
    // equal one shows that none took place.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(m_path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    CProfile profile("Emblazer");
    profile.SetRecentFileCount(2);
    // Batches nest: two begins need two ends, and the outer end does the writing.
    profile.BeginBatch();
    profile.BeginBatch();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(profile.WriteProfileInt(CString(QStringLiteral("Bar%1").arg(i)), CString("Width"), 10 * i));
    EXPECT_TRUE(profile.WriteProfileString(CString("Settings"), CString("WindowPos"), CString("0,1,2")));
    profile.AddToRecentFileList(CString(m_dir.filePath("a.bmp")));
    EXPECT_EQ(profile.GetProfileInt("Bar2", "Width", 0), 20u) << "read back before the file is written";
    // Another instance writes meanwhile; the batch lays its values over the file as it is then.
    EXPECT_TRUE(CProfile("Emblazer").WriteProfileInt("Other", "Kept", 5));
    const ino_t other = inode();
    EXPECT_NE(other, before);
    EXPECT_TRUE(profile.EndBatch());
    EXPECT_EQ(inode(), other) << "the inner batch writes nothing";
    EXPECT_FALSE(ReadFile(m_path).contains("Bar0")) << ReadFile(m_path).constData();
    EXPECT_TRUE(profile.EndBatch());
    EXPECT_NE(inode(), other);

    CProfile again("Emblazer");
    again.SetRecentFileCount(2);
    // 3 was in the file from the start and 5 came from the other instance; a batch that wrote back
    // its own early copy would have lost the 5.
    EXPECT_EQ(again.GetProfileInt("General", "DrawToolColumns", 0), 3u);
    EXPECT_EQ(again.GetProfileInt("Other", "Kept", 0), 5u);
    // The default of 99 is none of the written widths 0, 10 and 20, so Bar0's 0 must really come
    // from the file.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(again.GetProfileInt(CString(QStringLiteral("Bar%1").arg(i)), "Width", 99), UINT(10 * i));
    EXPECT_EQ(again.GetProfileString("Settings", "WindowPos"), "0,1,2");
    ASSERT_EQ(again.GetRecentFiles().GetSize(), 1);
    EXPECT_EQ(again.GetRecentFiles()[0], CString(m_dir.filePath("a.bmp")));
    qunsetenv("EMBLAZER_PROFILE");
}
