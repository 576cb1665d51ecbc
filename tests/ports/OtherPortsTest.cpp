// SPDX-License-Identifier: Apache-2.0
#include "PortTestRig.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/PortMap.h"
#include "libs/ports/UsbPort.h"
#include "libs/ports/UsbPrinters.h"

#include <QImage>
#include <gtest/gtest.h>

using testing_support::PumpUntil;

namespace {

// Checks the port name table, the parallel port and the USB port against an emulated printer.
// SimRig supplies the registry file behind names such as COM9, LPT3 and USB1; a port object turns
// its name into a device, sends to it, and the tests read the printer's memory and tickets back
// from the engine. The rig must be started before a port opens, and stopping it or cutting its
// power plays the lost printer. Pattern() makes the raster: 7, 60, 113, 166, 219, then 272 wrapped
// to 16, with no value repeated within 256 bytes.
QByteArray Pattern(int size)
{
    QByteArray r(size, '\0');
    for (int i = 0; i < size; ++i)
        r[i] = char((i * 53 + 7) & 0xFF);
    return r;
}

TEST(PortMapTest, ExplicitEntriesWinAndNumberedNamesFollowTheRule)
{
    rig::SimRig rig;
    EXPECT_EQ(ports::DeviceForPort(CString("COM9")), CString(rig.link));
    EXPECT_EQ(ports::DeviceForPort(CString("LPT3")), CString(rig.fifo));
    // Without a registry line the rule applies: ports count from 1 and devices from 0, so LPT2 is
    // /dev/lp1. A number out of range or a lower-case name gives an empty string.
    EXPECT_EQ(ports::DeviceForPort(CString("LPT2")), CString("/dev/lp1"));
    EXPECT_EQ(ports::DeviceForPort(CString("COM0")), CString());
    EXPECT_EQ(ports::DeviceForPort(CString("lpt1")), CString());
    EXPECT_EQ(ports::DeviceForPort(CString("COM400")), CString());
    bool listed = false;
    // The machine's own serial ports may be listed too, so the test looks for its entry instead of
    // comparing the whole list.
    for (const ports::PortInfo& p : ports::ListSerialPorts())
        listed = listed || (p.name == CString("COM9") && p.device == CString(rig.link));
    EXPECT_TRUE(listed);
}

TEST(UsbPrintersTest, NameComesFromTheDeviceIdentity)
{
    // Maker and model are joined by a blank, from either the short or the long keys; with neither
    // present the name is empty.
    EXPECT_EQ(ports::NameFromDeviceId("MFG:Parvex;CMD:RAW;MDL:RV7364Z;CLS:PRINTER;"), CString("Parvex RV7364Z"));
    EXPECT_EQ(ports::NameFromDeviceId("MANUFACTURER:Acme;MODEL:T1"), CString("Acme T1"));
    EXPECT_EQ(ports::NameFromDeviceId("CLS:PRINTER;"), CString());
    EXPECT_EQ(ports::NameFromDeviceId(""), CString());
}

TEST(ParallelPortTest, SendsOverAFifoAndThePrinterPrints)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig::StartParallelPrinter(rig));
    CPvPComAm port(CString("LPT3"), 15, 30);
    EXPECT_EQ(port.Get_m_strLptName(), CString("LPT3"));
    EXPECT_FALSE(port.SendCommandToComm(reinterpret_cast<const BYTE*>("\x0A"), 1)); // not open yet
    ASSERT_TRUE(port.InitLptComPort(&rig.cfg));
    // 131 bytes in all: the first 100 go as four packets of 22 and one of 12, the other 31 singly.
    const QByteArray stream = QByteArray("\x1B\x2A\x31", 3) + Pattern(128);
    // 22-byte packets as the 22-byte models send them, then one byte at a time for the rest.
    ASSERT_TRUE(port.SendPacketToCommSize(reinterpret_cast<const BYTE*>(stream.constData()), 100, 22));
    for (qsizetype at = 100; at < stream.size(); ++at)
        ASSERT_TRUE(port.SendPacketToComm(reinterpret_cast<const BYTE*>(stream.constData()) + at, 1));
    ASSERT_TRUE(port.NewSendCommandToCom(CString("CmdPrtRAM")));
    ASSERT_TRUE(port.NLfOutput(6));
    ASSERT_TRUE(port.NewSendCommandToCom(CString("Ctotcut")));
    EXPECT_FALSE(port.NewSendCommandToCom(CString("Missing")));
    // The printer works through the FIFO on its own, so the ticket is awaited; once it is there,
    // the raster before it has arrived too.
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<int>([](sim::SimEngine& e) { return int(e.Tickets().size()); }) == 1; }, 3000));
    EXPECT_EQ(rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }), stream.mid(3));
    EXPECT_TRUE(port.CloseLptPort());
    EXPECT_FALSE(port.CloseLptPort());
    EXPECT_FALSE(port.IsOpen());
}

// Writing to a FIFO without a reader raises SIGPIPE, which by default ends the process. The send
// must come back as a plain failure instead.
TEST(ParallelPortTest, PrinterGoneDuringASendFailsTheSendAndKeepsTheProgram)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig::StartParallelPrinter(rig));
    CPvPComAm port(CString("LPT3"), 15, 30);
    ASSERT_TRUE(port.InitLptComPort(&rig.cfg));
    ASSERT_TRUE(port.NLfOutput(1));
    rig.Stop(); // the FIFO loses its reader: the next write meets EPIPE
    EXPECT_FALSE(port.NLfOutput(1));
    EXPECT_FALSE(port.IsOpen());
    // The failed send has already made IsOpen() false, yet this first close still answers true,
    // unlike a second close after a normal one.
    EXPECT_TRUE(port.CloseLptPort());
}

TEST(ParallelPortTest, MissingDeviceFailsToInitialise)
{
    rig::SimRig rig;
    // LPT8 has no registry line, so the rule leads to /dev/lp7.
    CPvPComAm port(CString("LPT8"), 2, 1);
    EXPECT_FALSE(port.InitLptComPort(&rig.cfg));
    EXPECT_FALSE(port.IsOpen());
}

TEST(UsbPortTest, PrinterOnAPseudoTerminalPosingAsUsblp)
{
    rig::SimRig rig;
    sim::SimOptions o;
    o.lineSpeed = false;
    o.secondCode = 0xA3;
    o.release = "2.17";
    ASSERT_TRUE(rig.Start("RV7364Z", rig::Brix744Config(), o));
    bool listed = false;
    for (const ports::UsbPrinter& p : ports::ListUsbPrinters())
        listed = listed || (p.name == CString("USB1") && p.device == CString(rig.link));
    ASSERT_TRUE(listed);
    EXPECT_TRUE(ports::IsUsbPrinterReady(CString("USB1")));
    EXPECT_FALSE(ports::IsUsbPrinterReady(CString("No such printer")));

    CPvComAm usb;
    ASSERT_TRUE(usb.BindPrinter(CString("USB1")));
    EXPECT_EQ(usb.GetPrinterName(), CString("USB1"));
    EXPECT_EQ(usb.GetPrinterGSI(), 0x4A);
    BOOL flag = FALSE;
    EXPECT_EQ(usb.GetPrinterGSI5(flag), 0xA3);
    EXPECT_TRUE(flag);
    CString release;
    EXPECT_TRUE(usb.GetReleaseSwStampante(release));
    EXPECT_EQ(release, CString("2.17"));
    const BYTE feed[] = {0x0A, 0x0A};
    DWORD written = 0;
    EXPECT_EQ(usb.UsbWrite(feed, 2, written), 2u);
    EXPECT_EQ(written, 2u);
    EXPECT_TRUE(usb.NLfOutput(3));

    rig.runner->PowerLoss();
    EXPECT_FALSE(ports::IsUsbPrinterReady(CString("USB1")));
    EXPECT_EQ(usb.UsbWrite(feed, 2, written), 0u);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(usb.GetPrinterGSI(), 0);
    // Preset to TRUE so that the FALSE below can only come from the call.
    flag = TRUE;
    usb.GetPrinterGSI5(flag);
    EXPECT_FALSE(flag);
    EXPECT_FALSE(usb.GetReleaseSwStampante(release));
    // The string still held "2.17" from the earlier query; a failed one must clear it, or the
    // caller would show an old release.
    EXPECT_TRUE(release.IsEmpty());
}

} // namespace
