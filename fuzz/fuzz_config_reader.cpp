// SPDX-License-Identifier: Apache-2.0
// The configuration reader: any file as a printer file or an autodetection list, and every question
// the program asks of it.

#include "FuzzConfigFile.h"
#include "FuzzSeeds.h"
#include "libs/config/ConfigFile.h"
#include <cstdint>

namespace {

// Three kinds of text: a printer file with sections, an autodetection list whose paths use both
// slash styles, and a malformed file with an unclosed quote, a 40-bit number, a line without a key
// and an unclosed section.
std::vector<QByteArray> Seeds()
{
    return {QByteArray("[Printer]\nModel = BRIX744\nNLoghi = 7\nDotX = 384\nDotY = 232\nGSImodel = 0x22\n"
                       "[Commands]\nCmdTxLogo = 1D 2A 30 1D\nCmdRAMFlash = 1C 71 00\nCtotcut = \"\\x1D\" 56 00\n"),
            QByteArray("Csubmodel = 1D 49 04\nPrinterToTest = 0x22, S, BRIX744|CfgFile\\BRIX744.cfg\n"
                       "PrinterToTest = 0x20, U, AL2|CfgFile/AL2.cfg\n"),
            QByteArray("Key = \"unterminated\nDotX = 0xFFFFFFFFFF\n; comment\n= value\n[broken\n")};
}

// Each name is asked for as a number, a command and a text alike, so "Model" is also read as a
// number.
const char* const kKeys[] = {"NLoghi", "DotX", "DotY", "GSImodel", "PrnLogoFlash", "ParallelInterface",
                             "USBInterface", "CmdTxLogo", "CmdTxLogo1", "CmdRAMFlash", "CmdFlashRAM",
                             "CmdPrtRAM", "CmdPrtLogo01", "CmdPrtLogo0101", "Ctotcut", "Csubmodel", "Model"};

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Parsed straight from memory first, so the parser and both value readers run even on input
    // that the loader below refuses.
    CConfigFile parsed;
    parsed.Parse(bytes);
    for (const CConfigFile::Entry& e : parsed.Entries())
    {
        CConfigFile::ParseNumber(e.value);
        CConfigFile::ParseBytes(e.value);
    }

    CLoadCfgPrnFile cfg;
    if (!LoadConfigBytes(cfg, bytes, "fuzz.cfg"))
        return 0;
    for (const char* key : kKeys)
    {
        // Fresh for each key, so no result carries over from the key before; the length query
        // fills length and extra ahead of the fetches.
        DWORD number = 0, length = 0, extra = 0;
        int integer = 0;
        cfg.GetOptionPrintersToTest(CString(key), number, TRUE);
        cfg.GetOptionPrintersToTest(CString(key), integer, FALSE);
        cfg.GetNumBytePrintersComando(CString(key), length, extra);
        BYTE small[12];
        cfg.GetCommandPrinters(CString(key), small, length, extra);
        BYTE large[32];
        cfg.GetCommandPrinters(CString(key), large, length, extra);
        CString text;
        cfg.GetValueText(CString(key), text);
    }
    // Runs from one below zero up to the count itself: with two printers listed, i takes -1, 0, 1
    // and 2.
    for (int i = -1; i <= cfg.m_nNumPrintersToTest; ++i)
    {
        CString model, entry;
        char kind = 0;
        DWORD code = 0;
        cfg.GetOptionPrintersToTest(i, model, kind, code, entry);
    }
    return 0;
}
