// SPDX-License-Identifier: Apache-2.0
#include "libs/config/ConfigFile.h"
#include "libs/config/LoadCfgFileApp.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(ConfigFile, BadLinesAreSkippedAndGoodOnesKept)
{
    QByteArray text;
    text += "; comment\r\n# another\r\n\r\n";
    text += "[Section]\r\n";
    text += "Good = 1\r\n";
    text += "no equals sign\r\n";
    text += "= value without key\r\n";
    text += "Ctl = a\x01b\r\n";
    // The NUL is appended as a character because a string literal passed as a C string would end
    // at it.
    text += QByteArray("Nul = a") + '\0' + "b\r\n";
    // The value alone fills the permitted line length, so the key and equals sign in front push
    // the line over the limit.
    text += "Long = " + QByteArray(CConfigFile::kMaxLineLength, 'x') + "\r\n";
    text += "Tab\t=\tkept\t\r\n";
    text += "Eq = a=b\r\n";
    text += "Last = no newline";
    CConfigFile file;
    // Parse succeeds although lines are dropped; SkippedLines tells how many.
    ASSERT_TRUE(file.Parse(text));
    EXPECT_EQ(file.Value(CString("Good")).value_or(CString("-")), "1");
    EXPECT_EQ(file.Value(CString("Tab")).value_or(CString("-")), "kept");
    EXPECT_EQ(file.Value(CString("Eq")).value_or(CString("-")), "a=b");
    EXPECT_EQ(file.Value(CString("Last")).value_or(CString("-")), "no newline");
    EXPECT_FALSE(file.Value(CString("Ctl")));
    EXPECT_FALSE(file.Value(CString("Nul")));
    EXPECT_FALSE(file.Value(CString("Long")));
    EXPECT_FALSE(file.Value(CString("good"))) << "keys compare with case";
    // The five are the line without an equals sign, the one without a key, Ctl, Nul and Long.
    // Comments, blank lines and the section heading do not count.
    EXPECT_EQ(file.SkippedLines(), 5);
    EXPECT_EQ(file.Entries().front().section, "Section");
}

TEST(ConfigFile, UnreadableFilesAreRefusedWhole)
{
    QTemporaryDir dir;
    CConfigFile file;
    EXPECT_FALSE(file.Load(CString(dir.filePath("missing.cfg"))));

    const QString big = dir.filePath("big.cfg");
    // A good line comes first so that the check on DotX shows nothing is kept from a file that is
    // too big.
    QByteArray bytes = "DotX = 64\n";
    bytes += QByteArray(CConfigFile::kMaxFileSize, ';');
    ASSERT_TRUE(WriteFile(big, bytes));
    EXPECT_FALSE(file.Load(CString(big))) << "over 1 MiB";
    EXPECT_FALSE(file.Value(CString("DotX")));

    const QString empty = dir.filePath("empty.cfg");
    // A readable file without a single entry also counts as a failed load.
    ASSERT_TRUE(WriteFile(empty, "; only a comment\n"));
    EXPECT_FALSE(file.Load(CString(empty)));
}

TEST(ConfigFile, BinaryAndTruncatedInputNeverCrashes)
{
    // The fixed seed makes a failing round repeat with the same bytes.
    QRandomGenerator rng(1234);
    for (int round = 0; round < 200; ++round)
    {
        QByteArray bytes(int(rng.bounded(4096)), '\0');
        for (char& c : bytes)
            c = char(rng.bounded(256));
        // Odd rounds start with a complete good line. Its newline keeps the random bytes from
        // joining it, so DotX must still read 64 whatever follows.
        if (round % 2)
            bytes.prepend("DotX = 64\n");
        CConfigFile file;
        file.Parse(bytes);
        for (const auto& e : file.Entries())
        {
            // The results are dropped on purpose: the point is that both parsers survive any value
            // that got through Parse.
            CConfigFile::ParseBytes(e.value);
            CConfigFile::ParseNumber(e.value);
        }
        if (round % 2)
        {
            EXPECT_EQ(file.Value(CString("DotX")).value_or(CString()), "64");
        }
    }
    const QByteArray whole = "CmdTxLogo = 1D 2A 30 14\nDotY = 96\n";
    // The cut runs from 0 to the full size inclusive, so the empty text and the whole text are
    // tried along with each broken one.
    for (int cut = 0; cut <= whole.size(); ++cut)
    {
        CConfigFile file;
        file.Parse(whole.left(cut));
    }
}

TEST(ConfigFile, NumbersAndByteLists)
{
    struct Case {
        const char* text;
        std::optional<long long> number;
    } numbers[] = {{"64", 64}, {" 0x1F ", 31}, {"0X1f", 31}, {"12a", std::nullopt}, {"", std::nullopt}, {"-3", -3}};
    for (const Case& c : numbers)
        EXPECT_EQ(CConfigFile::ParseNumber(CString(c.text)), c.number) << c.text;

    EXPECT_EQ(CConfigFile::ParseBytes(CString("1D 2F 00")), QByteArray("\x1D\x2F\x00", 3));
    EXPECT_EQ(CConfigFile::ParseBytes(CString("0x1b,0x40")), QByteArray("\x1B\x40"));
    EXPECT_EQ(CConfigFile::ParseBytes(CString("1B \"LOGO\" 0A")), QByteArray("\x1BLOGO\n"));
    EXPECT_EQ(CConfigFile::ParseBytes(CString("\"{width}\" 0A")), QByteArray("{width}\n")); // quoted: text
    // A field is no plain command's: only a template fills it.
    for (const char* bad : {"1G", "123", "\"open", "", "0x", "1B {width}", "1B{slot}", "1B }"})
        EXPECT_FALSE(CConfigFile::ParseBytes(CString(bad))) << bad;
    const CString tooLong(QString(QStringLiteral("00 ")).repeated(CConfigFile::kMaxCommandLength + 1));
    EXPECT_FALSE(CConfigFile::ParseBytes(tooLong));
}

TEST(LoadCfgPrnFile, OptionsCommandsAndTheListOfPrintersToTry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("CfgFile"));
    ASSERT_TRUE(WriteFile(dir.filePath("CfgFile/LIST.cfg"),
                          "Csubmodel = 1D 49 04\n"
                          "PrinterToTest = 0x41, S, AAA|CfgFile\\AAA.cfg\n"
                          "PrinterToTest = 0x10000, S, BIG|CfgFile\\BIG.cfg\n"
                          "PrinterToTest = 0x42, SS, TWO|CfgFile\\TWO.cfg\n"
                          "PrinterToTest = 0x43, S, NOBAR\n"
                          "PrinterToTest = 0x44, S, |CfgFile\\X.cfg\n"
                          "PrinterToTest = 66, U, BBB|CfgFile\\BBB.cfg\n"
                          "DotX = 64\nDotY = -8\nLong = 00 01 02 03 04 05 06 07 08 09 0A 0B 0C\n"));
    CLoadCfgPrnFile cfg;
    // The name uses a backslash while the file was written with a forward slash, so the reader has
    // to convert the separator.
    cfg.InitCCfgFl(nullptr, CString(dir.path() + "/"), CString("CfgFile\\LIST.cfg"));
    ASSERT_TRUE(cfg.LoadPublicCfgFile());
    // Of six PrinterToTest lines, AAA and BBB remain. The others fail on a code of 0x10000, a kind
    // of two letters, a missing bar and an empty model.
    ASSERT_EQ(cfg.m_nNumPrintersToTest, 2);
    CString model, entry;
    char kind = 0;
    DWORD code = 0;
    // Indexes count the kept entries and not the lines, so index 1 is BBB, the last line of the
    // six.
    ASSERT_TRUE(cfg.GetOptionPrintersToTest(1, model, kind, code, entry));
    EXPECT_EQ(model, "BBB");
    EXPECT_EQ(kind, 'U');
    EXPECT_EQ(code, 66u);
    EXPECT_EQ(entry, "BBB|CfgFile\\BBB.cfg");
    EXPECT_FALSE(cfg.GetOptionPrintersToTest(2, model, kind, code, entry));
    EXPECT_FALSE(cfg.GetOptionPrintersToTest(-1, model, kind, code, entry));

    DWORD value = 99;
    EXPECT_TRUE(cfg.GetOptionPrintersToTest(CString("DotX"), value));
    EXPECT_EQ(value, 64u);
    // The value is set back to 99 so that the check below can show that neither failed call wrote
    // to it.
    value = 99;
    EXPECT_FALSE(cfg.GetOptionPrintersToTest(CString("DotY"), value)) << "negative";
    EXPECT_FALSE(cfg.GetOptionPrintersToTest(CString("NLoghi"), value));
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(cfg.GetLastMissingKey(), "NLoghi");

    BYTE buffer[12];
    DWORD length = 0, extra = 0;
    EXPECT_TRUE(cfg.GetCommandPrinters(CString("Csubmodel"), buffer, length, extra));
    EXPECT_EQ(length, 3u);
    EXPECT_FALSE(cfg.GetCommandPrinters(CString("Long"), buffer, length, extra)) << "13 bytes do not fit 12";
    // This call takes no buffer, so it can report a length of 13 for a command that
    // GetCommandPrinters refuses to copy into 12 bytes.
    EXPECT_TRUE(cfg.GetNumBytePrintersComando(CString("Long"), length, extra));
    EXPECT_EQ(length, 13u);
}

TEST(LoadCfgFileApp, PrinterListKeepsOrderAndSkipsBrokenEntries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFile(dir.filePath("App.cfg"), "HelpFile = h.html\nPrinter = A|CfgFile\\A.cfg\nPrinter = nobar\n"
                                                   "Printer = |x.cfg\nPrinter = B |  CfgFile\\B.cfg \n"));
    CLoadCfgFileApp app(nullptr, CString(dir.path() + "/"), CString("App.cfg"));
    ASSERT_TRUE(app.LoadFileAppCfgInfo());
    // A repeated Printer key builds a list. The entry without a bar and the one without a model
    // are dropped; B is kept with the blanks around its parts removed.
    ASSERT_EQ(app.GetPrinterList().size(), 2u);
    EXPECT_EQ(app.GetPrinterList()[1].m_strModel, "B");
    EXPECT_EQ(app.GetPrinterList()[1].m_strFile, "CfgFile\\B.cfg");
    CString help;
    EXPECT_TRUE(app.GetCfgFileApp(CString("HelpFile"), help));
    EXPECT_EQ(help, "h.html");
    CLoadCfgFileApp none(nullptr, CString(dir.path() + "/"), CString("None.cfg"));
    EXPECT_FALSE(none.LoadFileAppCfgInfo());
    EXPECT_TRUE(none.GetPrinterList().empty());
}
