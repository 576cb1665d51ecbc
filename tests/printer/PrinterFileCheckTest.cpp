// SPDX-License-Identifier: Apache-2.0
#include "libs/config/LoadCfgPrnFile.h"
#include "printer/PrinterFileCheck.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::InstallDir;
using testing_support::WriteFile;

namespace {

// A clean file of each form; a case replaces or adds lines.
const char* const kMaker = "NLoghi = 2\nDotX = 576\nDotY = 120\nPrnLogoFlash = 0\nGSImodel = 0x65\n"
                           "CmdTxLogo = 1D 2A 48 0F\nCmdRAMFlash = 1C 71 00\nCmdPrtRAM = 1D 2F 00\n"
                           "CmdPrtLogo1 = 1C 70 01 00\nCmdPrtLogo2 = 1C 70 02 00\nCtotcut = 1D 56 00\n";
// One logo of this file takes 576 / 8 × 240 = 17280 bytes, so {length+11:2} comes to 17291, which
// is 0x438B and goes out low byte first as 8B 43. The cases below that write the length or the
// size as plain bytes, or that change the 11, depend on these numbers, so a new DotX or DotY here
// means new figures in their messages too.
const char* const kKeyed = "LogoForm = keyed\nNLoghi = 10\nDotX = 576\nDotY = 240\nGSImodel = 0xF0\n"
                           "CmdStoreLogo = 1D 28 4C {length+11:2} 30 43 30 {key} 01 {width:2} {height:2} 31\n"
                           "CmdPrintStored = 1D 28 4C 06 00 30 45 {key} 01 01\n"
                           "CmdDeleteLogo = 1D 28 4C 04 00 30 42 {key}\n"
                           "CmdPrintOnce = 1D 76 30 00 {widthbytes:2} {height:2}\nCtotcut = 1D 56 00\n";
// The header fields count in bytes of 8 dots: 384 / 8 = 48 (30 00) and 96 / 8 = 12 (0C 00). The
// case that writes 0D 00 therefore stands for 13 × 8 = 104 rows.
const char* const kLegacy = "LogoForm = legacy\nLogoLayout = columns\nNLoghi = 4\nDotX = 384\nDotY = 96\n"
                            "GSImodel = 0xF1\nCmdStoreLogo = 1C 71 {count}\n"
                            "CmdLogoHeader = {widthbytes:2} {heightbytes:2}\n"
                            "CmdPrintStored = 1C 70 {slot} 00\nCtotcut = 1D 56 00\n";

QString Replace(QString text, const QString& key, const QString& line)
{
    QStringList lines = text.split('\n');
    bool found = false;
    // The " =" after the key keeps a key from matching a longer one that begins with it.
    for (QString& l : lines)
        if (l.startsWith(key + " ="))
        {
            l = line;
            found = true;
        }
    if (!found)
        lines.insert(lines.size() - 1, line);
    return lines.join('\n');
}

// The checker takes a path, so the text goes through a file in a temporary folder that is deleted
// on return. The texts of this test are plain ASCII, which Latin-1 writes unchanged.
std::vector<PrinterFileProblem> CheckText(const QString& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.cfg");
    WriteFile(path, text.toLatin1());
    return printerfilecheck::CheckFile(path);
}

// No problems give an empty string, so comparing with "" both tests for a clean file and prints
// every problem when the comparison fails.
std::string Lines(const std::vector<PrinterFileProblem>& problems)
{
    std::string out;
    for (const PrinterFileProblem& p : problems)
        out += std::to_string(p.line) + ": " + p.text.toStdString() + "\n";
    return out;
}

} // namespace

TEST(PrinterFileCheck, EveryBundledPrinterFileIsClean)
{
    const QDir folder(InstallDir() + "CfgFile");
    const QStringList files = folder.entryList({"*.cfg"}, QDir::Files);
    // With no files found the loop below would run zero times and the test would pass without
    // checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files)
        EXPECT_EQ(Lines(printerfilecheck::CheckFile(folder.filePath(name))), "") << name.toStdString();
    // The table of broken files rests on this: only when the three bases are clean does a problem
    // reported for a case come from the line that case changed.
    for (const char* base : {kMaker, kKeyed, kLegacy})
        EXPECT_EQ(Lines(CheckText(base)), "") << base;
}

// Each broken file names its problem, on the line that holds it (0: the file as a whole).
TEST(PrinterFileCheck, BrokenFilesNameTheirProblemAndItsLine)
{
    struct Case {
        const char* base;
        const char* key;  // the line replaced (or added when the file has no such key)
        const char* line; // "" removes it
        // Counted from 1 in the text after the replacement, not in the base.
        int at;
        // The whole message, compared exactly, so a rewording in the checker has to be carried
        // over here.
        const char* problem;
    };
    // The sizes follow from the command bytes. In CmdTxLogo, 48 is 72 bytes or 576 dots, and 10 is
    // 16 × 8 = 128 rows where the base has 0F, 15 × 8 = 120. In the keyed store command F0 01 is
    // 0x01F0 = 496 rows, and {heightbytes:2} in CmdPrintOnce gives 240 / 8 = 30 where rows are
    // expected.
    const Case cases[] = {
        {kMaker, "Colour", "Colour = 1", 12, "Colour is not a key of a printer file"},
        {kMaker, "DotX", "DotX = 4", 2, "DotX = 4 is not a logo width (8 … 4096)"},
        {kMaker, "NLoghi", "NLoghi = 100", 1, "NLoghi = 100 is not a number of logo slots (1 … 99)"},
        {kMaker, "GSImodel", "", 0, "gives no GSImodel"},
        {kMaker, "PrnLogoFlash", "PrnLogoFlash = yes", 4, "PrnLogoFlash = yes is not a flag (0 … 4294967295)"},
        {kMaker, "CmdPrtRAM", "CmdPrtRAM = 1D 2F 0G", 8,
         "CmdPrtRAM = 1D 2F 0G is not a list of hexadecimal bytes: 0G is not a hexadecimal byte"},
        {kMaker, "Ctotcut", "Ctotcut = 1D 56 00 00 00 00 00 00 00 00 00 00 00", 11,
         "Ctotcut has 13 bytes; the program takes at most 12"},
        {kMaker, "CmdTxLogo", "CmdTxLogo = 1D 2A 48 10", 6,
         "CmdTxLogo defines a logo of 576 × 128 dots, DotX × DotY is 576 × 120 dots"},
        {kMaker, "CmdTxLogo", "", 0, "has no CmdTxLogo command"},
        {kMaker, "CmdPrtLogo2", "", 0, "has no print command for logo 2 (CmdPrtLogo2 or CmdPrtLogo02)"},
        {kMaker, "CmdStoreLogo", "CmdStoreLogo = 1C 71 {count}", 12,
         "CmdStoreLogo is a command of the keyed and legacy forms; this file names no LogoForm"},
        {kMaker, "CmdPrtRAM", "CmdPrtRAM", 8, "the line is not 'Key = Value' and is not read"},
        {kMaker, "DotY", "DotY = 120\nDotY = 128", 4, "DotY is given again; line 3 is the one read"},
        {kKeyed, "LogoForm", "LogoForm = keyd", 1, "LogoForm = keyd is not a form (maker, keyed or legacy)"},
        {kKeyed, "CmdDeleteLogo", "", 0, "has no CmdDeleteLogo command, which the keyed form needs"},
        {kKeyed, "CmdStoreLogo", "CmdStoreLogo = 1D 28 4C {length+10:2} 30 43 30 {key} 01 {width:2} {height:2} 31", 6,
         "CmdStoreLogo gives a length of 17290, a 576 × 240 dots logo needs 17291 (its 17280 bytes and 11)"},
        {kKeyed, "CmdStoreLogo", "CmdStoreLogo = 1D 28 4C 8B 43 30 43 30 {key} 01 40 02 F0 01 31", 6,
         "CmdStoreLogo defines a logo of 576 × 496 dots, DotX × DotY is 576 × 240 dots"},
        {kKeyed, "CmdStoreLogo", "CmdStoreLogo = 1D 28 4C {length+11:1} 30 43 30 {key} 01 {width:2} {height:2} 31", 6,
         "CmdStoreLogo = 1D 28 4C {length+11:1} 30 43 30 {key} 01 {width:2} {height:2} 31 cannot be filled for this "
         "printer: {length+11:1} = 17291 does not fit in 1 byte"},
        {kKeyed, "CmdPrintStored", "CmdPrintStored = 1D 28 4C 06 00 30 45 30 31 01 01", 7,
         "CmdPrintStored is the same for every slot: it has no {key}, {slot} or {slotchar} field"},
        {kKeyed, "CmdPrintOnce", "CmdPrintOnce = 1D 76 30 00 {widthbytes:2} {heightbytes:2}", 9,
         "CmdPrintOnce prints a logo of 576 × 30 dots, the rows of DotX × DotY are 576 × 240 dots (17280 bytes)"},
        {kKeyed, "CmdDeleteLogo", "CmdDeleteLogo = 1D 28 4C 04 00 30 42 {kee}", 8,
         "CmdDeleteLogo = 1D 28 4C 04 00 30 42 {kee} is not a list of hexadecimal bytes: {kee} is not a field"},
        {kKeyed, "DotX", "DotX = 580", 3, "DotX = 580 is not a multiple of 8: a row goes out in whole bytes"},
        {kLegacy, "CmdStoreLogo", "CmdStoreLogo = 1C 71 01", 7,
         "CmdStoreLogo defines all logos at once and needs their {count}"},
        {kLegacy, "CmdLogoHeader", "CmdLogoHeader = 30 00 0D 00", 8,
         "CmdLogoHeader defines a logo of 384 × 104 dots, DotX × DotY is 384 × 96 dots"},
        {kLegacy, "LogoLayout", "LogoLayout = cols", 2, "LogoLayout = cols is not a layout (rows or columns)"},
    };
    for (const Case& c : cases)
    {
        const auto problems = CheckText(Replace(c.base, c.key, c.line));
        // An assertion that ends the test, because front() on an empty vector is undefined.
        ASSERT_FALSE(problems.empty()) << c.problem;
        // Only the first problem is compared; the full list is printed on failure to show what
        // else the change set off.
        EXPECT_EQ(problems.front().text.toStdString(), c.problem) << Lines(problems);
        EXPECT_EQ(problems.front().line, c.at) << c.problem;
    }
}
