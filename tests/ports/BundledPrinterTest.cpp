// SPDX-License-Identifier: Apache-2.0
// The port library and the emulator on the bundled installation's own printer files: the byte
// sequences of a Program Logo and of the memory-write family, as the transfers send them.

#include "PortTestRig.h"
#include "libs/ports/SerialPort.h"

#include <QImage>
#include <gtest/gtest.h>

using testing_support::InstallDir;
using testing_support::PumpUntil;
using testing_support::ReadFile;

namespace {

// Test raster whose bytes change from one to the next and from row to row, so a lost, repeated or
// shifted byte shows up in a comparison. The factor 131 is odd, so i * 131 alone would repeat
// every 256 bytes; i / 48 adds the row number for rows of 48 bytes (384 dots). Byte 48, for
// example, is 6288 + 1 = 6289, which leaves 0x91 in the low byte.
QByteArray Logo(int size)
{
    QByteArray r(size, '\0');
    for (int i = 0; i < size; ++i)
        r[i] = char((i * 131 + i / 48) & 0xFF);
    return r;
}

TEST(BundledPrinterTest, ProgramThenPrintABrix744ThroughTheSerialLibrary)
{
    rig::SimRig rig;
    sim::SimOptions o;
    o.resetMs = 50;
    ASSERT_TRUE(rig.Start("BRIX744", ReadFile(InstallDir() + "CfgFile/BRIX744.cfg"), o));
    CLoadCfgPrnFile list;
    ASSERT_TRUE(list.LoadPublicCfgFile(CString(InstallDir() + "Autodetect.cfg")));
    std::vector<BYTE> codes;
    // The codes keep the order of the list, so the index that the detection hands back also
    // selects the list entry with the model's name.
    for (int i = 0; i < list.m_nNumPrintersToTest; ++i)
    {
        CString model, entry;
        char kind = 0;
        DWORD code = 0;
        ASSERT_TRUE(list.GetOptionPrintersToTest(i, model, kind, code, entry));
        codes.push_back(BYTE(code));
    }

    CCsGenericPrn port;
    ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
    ASSERT_TRUE(port.GetStatusPrinter(0));
    int index = -1;
    ASSERT_TRUE(port.PubAutodetectBaudRateLightType(codes.data(), BYTE(codes.size()), index, nullptr, 0, 1, 0, 0));
    CString model, entry;
    char kind = 0;
    DWORD code = 0;
    list.GetOptionPrintersToTest(index, model, kind, code, entry);
    EXPECT_EQ(model, CString("BRIX744"));

    ASSERT_TRUE(port.SetAutomaticComPort(CString("C1152XXnoP8bt")));
    BYTE identity = 0xFF;
    ASSERT_TRUE(port.GetModelToThePrinter(identity));
    EXPECT_EQ(identity, 0x22);

    // 384 by 232 dots at one bit each make 11136 bytes, 48 to a row. The transfer command goes in
    // front of them in the same stream, so the first chunk carries both.
    const QByteArray logo = Logo(384 * 232 / 8);
    const QByteArray stream = rig.cfg.GetCommand(CString("CmdTxLogo3")) + logo;
    for (qsizetype at = 0; at < stream.size(); at += 2048)
    {
        ASSERT_TRUE(port.IsPrinterOn(0));
        ASSERT_TRUE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()) + at,
                                           DWORD(std::min<qsizetype>(2048, stream.size() - at))));
    }
    BYTE store[12];
    DWORD length = 0, extra = 0;
    ASSERT_TRUE(rig.cfg.GetCommandPrinters(CString("CmdRAMFlash"), store, length, extra));
    // The last byte of the command is the flash slot. It is overwritten after GetCommandPrinters
    // has set length, which must be from 1 to the 12 bytes of the buffer.
    store[length - 1] = 3;
    ASSERT_TRUE(port.SendCommandToComm(store, length));
    // The printer works in its own thread, so a send that returned does not mean the logo is
    // stored; slot 3 is polled until it matches or 3 seconds pass.
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Flash(3); }) == logo; }, 3000));

    // After the reset: recall slot 3, print it, feed and cut.
    ASSERT_TRUE(PumpUntil([&] { return port.GetStatusPrinter(0) != 0; }, 3000));
    BYTE recall[12];
    ASSERT_TRUE(rig.cfg.GetCommandPrinters(CString("CmdFlashRAM"), recall, length, extra));
    recall[length - 1] = 3;
    ASSERT_TRUE(port.SendCommandToComm(recall, length));
    ASSERT_TRUE(port.NewSendCommandToCom(CString("CmdPrtRAM")));
    ASSERT_TRUE(port.NLfOutput(6));
    ASSERT_TRUE(port.NewSendCommandToCom(CString("Ctotcut")));
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<int>([](sim::SimEngine& e) { return int(e.Tickets().size()); }) == 1; }, 3000));
    const QImage ticket(rig.Read<QString>([](sim::SimEngine& e) { return e.Tickets().front(); }));
    ASSERT_EQ(ticket.width(), 384);
    ASSERT_GE(ticket.height(), 232);
    // Samples 8 rows and 55 columns. The column step of 7 shares no factor with 8, so the samples
    // fall on each of the eight bit positions in a byte.
    for (int y = 0; y < 232; y += 29)
        for (int x = 0; x < 384; x += 7)
        {
            // The highest bit is the leftmost dot. At x = 14, y = 0 the byte is logo[1] = 0x83 and
            // the shift is 1, which gives a 1: a dark dot.
            const bool printed = (BYTE(logo[y * 48 + x / 8]) >> (7 - x % 8)) & 1;
            ASSERT_EQ(qGray(ticket.pixel(x, y)) < 128, printed) << x << "," << y;
        }
}

TEST(BundledPrinterTest, MemoryWriteFamilyOverTheFiveArgumentSends)
{
    rig::SimRig rig;
    sim::SimOptions o;
    o.checksumErrors = 2;
    ASSERT_TRUE(rig.Start("GLANT73E", ReadFile(InstallDir() + "CfgFile/GLANT73E.cfg"), o));
    CCsGenericPrn port;
    ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));

    // A read request: start address 0x8000, end address 0x807F, both high byte first and
    // inclusive, so 128 bytes. The last byte is the low byte of the sum of the seven before it:
    // 920 is 0x398, hence 0x98. The reply has one byte more than the data, in front of it.
    const BYTE info[] = {0x1B, 0xFF, 0x80, 0x00, 0x80, 0x7F, 0xFF, 0x98};
    BYTE reply[129] = {};
    DWORD length = 129, value = 0;
    ASSERT_TRUE(port.SendCommandToComm(info, 8, reply, length, value));
    ASSERT_EQ(length, 129u);
    EXPECT_EQ(value, 0xAAu);
    const QByteArray block(reinterpret_cast<const char*>(reply + 1), 128);
    const qsizetype at = block.indexOf("LOGOS:");
    ASSERT_GE(at, 0);
    const DWORD start = (DWORD(BYTE(block[at + 6])) << 8) | BYTE(block[at + 7]);
    const DWORD end = (DWORD(BYTE(block[at + 8])) << 8) | BYTE(block[at + 9]);
    const QByteArray logo = Logo(640 * 232 / 8);
    // The range includes its end address, and its size must be the logo rounded up to whole
    // 128-byte blocks. Here 640 * 232 / 8 = 18560 is already 145 blocks.
    ASSERT_EQ(end - start + 1, DWORD((logo.size() + 127) / 128 * 128));

    BYTE write[8] = {0x1B, 0xFF, BYTE(start >> 8), BYTE(start), BYTE(end >> 8), BYTE(end), 0x00, 0};
    for (int i = 0; i < 7; ++i)
        write[7] = BYTE(write[7] + write[i]);
    BYTE status[3] = {};
    length = 3;
    ASSERT_TRUE(port.SendCommandToComm(write, 8, status, length, value));
    int resent = 0;
    while (true)
    {
        ASSERT_TRUE(status[0] == 0xAA || status[0] == 0x99);
        // The printer leads the transfer: each reply names the address of the block it wants next,
        // and 0 ends the loop. A refused block is sent again simply because its address is asked
        // for again.
        const DWORD next = (DWORD(status[1]) << 8) | status[2];
        if (next == 0)
            break;
        resent += status[0] == 0x99;
        // Zeroed on each round, because the checksum in byte 128 is summed up from 0 and a part
        // shorter than 128 bytes would leave the tail as padding.
        BYTE data[129] = {};
        const QByteArray part = logo.mid(qsizetype(next - start), 128);
        std::memcpy(data, part.constData(), size_t(part.size()));
        for (int i = 0; i < 128; ++i)
            data[128] = BYTE(data[128] + data[i]);
        length = 3;
        ASSERT_TRUE(port.SendCommandToCommPack(data, 129, 129, status, length, value));
    }
    // Matches the two checksum errors set in the options, each answered with 0x99.
    EXPECT_EQ(resent, 2);
    EXPECT_EQ(rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Flash(1); }), logo);
}

} // namespace
