// SPDX-License-Identifier: Apache-2.0
// The bundled installation is read by the same readers as any installation: every file it names
// must load and carry what the program asks of it.

#include "libs/config/LoadCfgFileApp.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace testing_support;

TEST(BundledInstallation, EveryOfferedPrinterHasACompleteConfiguration)
{
    CLoadCfgFileApp app(nullptr, CString(InstallDir()), CString("Emblazer.cfg"));
    ASSERT_TRUE(app.LoadFileAppCfgInfo());
    for (const char* key : {"Nameavifile", "DirLog", "HelpFile", "AutoBaudRateFlow"})
    {
        CString value;
        EXPECT_TRUE(app.GetCfgFileApp(CString(key), value)) << key;
    }
    const auto& printers = app.GetPrinterList();
    ASSERT_GT(printers.size(), 9u);
    std::set<CString> offered;
    for (size_t i = 9; i < printers.size(); ++i)
        offered.insert(printers[i].m_strModel);
    for (const char* model : {"JUV92", "PELTOGUX", "RV7364Z", "GLANTO_MEDEL", "DYN7364", "TOLVAN6", "FIVA", "AL2",
                              "GENERIC-KEYED", "GENERIC-LEGACY"})
        EXPECT_EQ(offered.count(CString(model)), 1u) << model;

    for (const CPrinterEntry& p : printers)
    {
        SCOPED_TRACE(p.m_strModel.ToStdString());
        EXPECT_EQ(p.m_strFile, "CfgFile\\" + p.m_strModel + ".cfg");
        CLoadCfgPrnFile cfg;
        ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(InstallDir()) + p.m_strFile));
        DWORD dotX = 0, dotY = 0, value = 0, nSlots = 0;
        ASSERT_TRUE(cfg.GetOptionPrintersToTest(CString("DotX"), dotX));
        ASSERT_TRUE(cfg.GetOptionPrintersToTest(CString("DotY"), dotY));
        ASSERT_TRUE(cfg.GetOptionPrintersToTest(CString("NLoghi"), nSlots));
        EXPECT_TRUE(dotX == 384 || dotX == 576 || dotX == 640 || dotX == 832) << dotX;
        EXPECT_TRUE(dotY % 8 == 0 && dotY >= 96 && dotY <= 240) << dotY;
        for (const char* key : {"PrnLogoFlash", "GSImodel", "ParallelInterface", "USBInterface"})
            EXPECT_TRUE(cfg.GetOptionPrintersToTest(CString(key), value)) << key;
        // The generic printers take the commands of their form (check-config checks them).
        if (cfg.GetLogoForm() != printerform::Form::Maker)
            continue;
        BYTE buffer[12];
        DWORD length = 0, extra = 0;
        for (const char* key : {"CmdTxLogo", "CmdRAMFlash", "CmdFlashRAM", "CmdPrtRAM", "Ctotcut", "CmdPrtLogo1",
                                "CmdPrtLogo01"})
            EXPECT_TRUE(cfg.GetCommandPrinters(CString(key), buffer, length, extra)) << key;
        ASSERT_TRUE(cfg.GetCommandPrinters(CString("CmdRAMFlash"), buffer, length, extra));
        EXPECT_EQ(buffer[length - 1], 0) << "the placeholder for the logo number";
        EXPECT_TRUE(cfg.GetCommandPrinters(CString::Formatted("CmdPrtLogo%02u", unsigned(nSlots)), buffer, length, extra));
    }
}

// Compares two sources for one fact: the code listed for a model in Autodetect.cfg and the
// GSImodel value in that model's own file. Changing one without the other fails here.
TEST(BundledInstallation, AutodetectionCodesMatchTheModelFiles)
{
    CLoadCfgPrnFile list;
    list.InitCCfgFl(nullptr, CString(InstallDir()), CString("Autodetect.cfg"));
    ASSERT_TRUE(list.LoadPublicCfgFile());
    ASSERT_GT(list.m_nNumPrintersToTest, 9);
    EXPECT_FALSE(list.GetCommand(CString("Csubmodel")).isEmpty());
    std::set<DWORD> codes;
    for (int i = 0; i < list.m_nNumPrintersToTest; ++i)
    {
        CString model, entry;
        char kind = 0;
        DWORD code = 0;
        ASSERT_TRUE(list.GetOptionPrintersToTest(i, model, kind, code, entry));
        SCOPED_TRACE(model.ToStdString());
        // Insert reports false in second when the code is already in the set, which is how a
        // duplicate shows up.
        EXPECT_TRUE(codes.insert(code).second) << "codes are distinct";
        EXPECT_NE(code, 0x5Fu);
        // The entry has the form model|file, so the text after the bar is the path of the model
        // file.
        const CString file = entry.Mid(entry.Find('|') + 1);
        CLoadCfgPrnFile cfg;
        ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(InstallDir()) + file));
        DWORD gsi = 0;
        ASSERT_TRUE(cfg.GetOptionPrintersToTest(CString("GSImodel"), gsi));
        // The comparison covers the low byte alone: a code of 0x141 would agree with a GSImodel of
        // 0x41.
        EXPECT_EQ(gsi & 0xFF, code & 0xFF);
    }
}

TEST(BundledInstallation, HeaderTemplateIsAOneBitBitmapHeaderBlackFirst)
{
    const QByteArray h = ReadFile(InstallDir() + "NewLogo.hdr");
    // An assertion, because the checks below index into these bytes. The size is 14 for the file
    // header, 40 for the info header and 8 for two palette entries.
    ASSERT_EQ(h.size(), 62);
    EXPECT_EQ(h.left(2), "BM");
    // The offset is a 32-bit little-endian number, and this is its lowest byte.
    EXPECT_EQ(quint8(h[10]), 62) << "pixel data follow the header";
    EXPECT_EQ(quint8(h[14]), 40);
    EXPECT_EQ(quint8(h[26]), 1) << "one plane";
    EXPECT_EQ(quint8(h[28]), 1) << "one bit per pixel";
    // Palette entry 0 is black and entry 1 is white, so a 0 bit in the pixel data means black. The
    // explicit length keeps the zero bytes in the expected value.
    EXPECT_EQ(h.mid(54, 8), QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8));
}
