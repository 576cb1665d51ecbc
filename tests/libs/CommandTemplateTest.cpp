// SPDX-License-Identifier: Apache-2.0
#include "libs/config/CommandTemplate.h"
#include "libs/config/ConfigFile.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray Filled(const char* text, const TemplateValues& values, QString* problem = nullptr)
{
    const auto t = CCommandTemplate::Parse(CString(text), problem);
    if (!t)
        return "parse failed";
    return t->Fill(values, problem).value_or("fill failed");
}

TemplateValues Logo(qint64 width, qint64 height, qint64 length, qint64 slot)
{
    TemplateValues v;
    v.width = width;
    v.height = height;
    v.length = length;
    v.slot = slot;
    return v;
}

} // namespace

// Frames worked out by hand from the command layouts they stand for.
TEST(CommandTemplate, FillsTheFramesOfSeveralSizes)
{
    const char* keyedTwo = "1D 28 4C {length+11:2} 30 43 30 {key} 01 {width:2} {height:2} 31";
    const char* keyedFour = "1D 38 4C {length+11:4} 30 43 30 {key} 01 {width:2} {height:2} 31";
    struct Case {
        const char* text;
        TemplateValues values;
        const char* frame;
    };
    const Case cases[] = {
        // 576 x 240 in rows: 72 x 240 = 17280 bytes, + 11 = 0x438B; key "03".
        {keyedTwo, Logo(576, 240, 17280, 3), "1D 28 4C 8B 43 30 43 30 30 33 01 40 02 F0 00 31"},
        // 384 x 8: 384 bytes + 11 = 0x018B; slot 12 is key "12".
        {keyedTwo, Logo(384, 8, 384, 12), "1D 28 4C 8B 01 30 43 30 31 32 01 80 01 08 00 31"},
        // 2048 x 2048: 524288 + 11 = 0x0008000B in four bytes.
        {keyedFour, Logo(2048, 2048, 524288, 1), "1D 38 4C 0B 00 08 00 30 43 30 30 31 01 00 08 00 08 31"},
        // The one-time raster print: width in bytes, height in dots.
        {"1D 76 30 00 {widthbytes:2} {height:2}", Logo(576, 120, -1, -1), "1D 76 30 00 48 00 78 00"},
        // The legacy header: 384 x 100 dots are 48 bytes across and 13 bands of 8 dots down.
        {"{widthbytes:2} {heightbytes:2}", Logo(384, 100, -1, -1), "30 00 0D 00"},
        // The maker's transfer header with its sizes computed.
        {"1D 2A {widthbytes} {heightbytes}", Logo(576, 120, -1, -1), "1D 2A 48 0F"},
        // The slot as a number, as a character (logo 10 is ':'), and with a constant taken off.
        {"1C 70 {slot} 00 {slotchar} {slot-1}", Logo(-1, -1, -1, 10), "1C 70 0A 00 3A 09"},
        // A command with no field is its bytes, quoted texts included.
        {"1B \"LOGO\" 0A,0x1B", Logo(-1, -1, -1, -1), "1B 4C 4F 47 4F 0A 1B"},
    };
    for (const Case& c : cases)
    {
        QString problem;
        EXPECT_EQ(Filled(c.text, c.values, &problem).toHex(' '), Hex(c.frame).toHex(' ')) << c.text << ": " << problem.toStdString();
    }
}

TEST(CommandTemplate, NamesWhatItCannotReadOrFill)
{
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case unreadable[] = {
        {"1D {lenght}", "{lenght} is not a field"},
        {"1D {width:3}", "{width:3}: the byte count after ':' is 1, 2 or 4"},
        {"1D {key+1}", "{key+1}: {key} takes no constant and no byte count"},
        {"1D {slot+x}", "{slot+x}: the constant is a decimal number"},
        {"1D {width", "a '{' is not closed"},
        {"1D 1G", "1G is not a hexadecimal byte"},
        {"", "no byte"},
    };
    for (const Case& c : unreadable)
    {
        QString problem;
        EXPECT_FALSE(CCommandTemplate::Parse(CString(c.text), &problem)) << c.text;
        EXPECT_EQ(problem.toStdString(), c.problem) << c.text;
    }
    const Case unfillable[] = {
        {"1D 2A {width}", "{width} = 576 does not fit in 1 byte"},
        {"1D 28 4C {length+11:2}", "{length+11:2} = 65536 does not fit in 2 bytes"},
        {"1C 70 {slot-4}", "{slot-4} = -1 does not fit in 1 byte"},
        {"30 42 {key}", "{key} = 100 is more than two digits"},
        {"1D 76 30 00 {count}", "{count} has no value here"},
    };
    for (const Case& c : unfillable)
    {
        QString problem;
        const auto t = CCommandTemplate::Parse(CString(c.text), &problem);
        ASSERT_TRUE(t) << c.text << ": " << problem.toStdString();
        const qint64 slot = QByteArray(c.text).contains("key") ? 100 : 3;
        EXPECT_FALSE(t->Fill(Logo(576, 240, 65525, slot), &problem)) << c.text;
        EXPECT_EQ(problem.toStdString(), c.problem) << c.text;
    }
}

// The file's own values fill its commands: DotX, DotY, the logo's length in its layout, and the
// slot that a numbered key carries.
TEST(CommandTemplate, APrinterFileFillsItsCommandsWithItsOwnValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("P.cfg");
    ASSERT_TRUE(WriteFile(path, "DotX = 384\nDotY = 100\nLogoLayout = columns\n"
                                "CmdStoreLogo = 1C 71 01 {widthbytes:2} {heightbytes:2} {length:2}\n"
                                "CmdPrintOnce = 1D 76 30 00 {length:2}\n"
                                "CmdTxLogo3 = 1C 67 {slot} {widthbytes} 0D\n"
                                "CmdPrtLogo0302 = 1C 70 {slot} 32\n"
                                "CmdPrtLogo12 = 1C 70 {slot} 00\n"
                                "CmdDeleteLogo = 30 42 {key}\n"));
    CLoadCfgPrnFile cfg;
    ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(path)));
    // Columns: 384 x 13 bands = 4992 = 0x1380; the one-time print takes rows: 48 x 100 = 0x12C0.
    EXPECT_EQ(cfg.GetCommand(CString("CmdStoreLogo")), Hex("1C 71 01 30 00 0D 00 80 13"));
    EXPECT_EQ(cfg.GetCommand(CString("CmdPrintOnce")), Hex("1D 76 30 00 C0 12"));
    EXPECT_EQ(cfg.GetCommand(CString("CmdTxLogo3")), Hex("1C 67 03 30 0D"));
    EXPECT_EQ(cfg.GetCommand(CString("CmdPrtLogo0302")), Hex("1C 70 03 32"));
    EXPECT_EQ(cfg.GetCommand(CString("CmdPrtLogo12")), Hex("1C 70 0C 00"));

    // A key that numbers no logo needs the slot from its caller.
    QString problem;
    EXPECT_TRUE(cfg.GetCommand(CString("CmdDeleteLogo"), problem).isEmpty());
    EXPECT_EQ(problem, "CmdDeleteLogo = 30 42 {key} in " + path + " cannot be filled: {key} has no value here");
    TemplateValues values = cfg.TemplateValuesFor(CString("CmdDeleteLogo"));
    values.slot = 7;
    EXPECT_EQ(cfg.GetCommand(CString("CmdDeleteLogo"), values, problem), Hex("30 42 30 37"));
}
