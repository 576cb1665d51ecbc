// SPDX-License-Identifier: Apache-2.0
// Ports that cannot be used: each library refuses them before a byte goes out and keeps the cause,
// told with its remedy; a device that never runs dry does not hold a query for ever.

#include "PortTestRig.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/PortAccess.h"
#include "libs/ports/SerialPort.h"
#include "libs/ports/UsbPort.h"

#include <QProcess>
#include <gtest/gtest.h>

using testing_support::kNoWriteFile;
using testing_support::NoWriteFileRefuses;
using testing_support::PumpUntil;
using Kind = ports::OpenFailure::Kind;

namespace {

enum class Lib { Serial, Parallel, Usb };

// Opens the port named by the library's own road; the failure it keeps.
ports::OpenFailure OpenWith(Lib lib, rig::SimRig& rig, bool& opened)
{
    switch (lib)
    {
    case Lib::Serial: {
        CCsGenericPrn port;
        opened = port.InitThisObject(nullptr, CString("COM5"), 1, CString(), &rig.cfg);
        return port.LastOpenFailure();
    }
    case Lib::Parallel: {
        CPvPComAm port(CString("LPT5"), 2, 1);
        opened = port.InitLptComPort(&rig.cfg);
        return port.LastOpenFailure();
    }
    case Lib::Usb: {
        CPvComAm port;
        opened = port.BindPrinter(CString("USB5"));
        return port.LastOpenFailure();
    }
    }
    return {};
}

TEST(PortAccessTest, APortThatIsNoDeviceOfItsKindOrMayNotBeOpenedIsRefusedWithItsCause)
{
    rig::SimRig rig;
    rig.WriteConfig("BRIX744", rig::Brix744Config());
    const QString bmp = rig.Path("logo.bmp");
    const QByteArray picture = "BM a logo that a port must never overwrite";
    ASSERT_TRUE(testing_support::WriteFile(bmp, picture));
    struct Row {
        Lib lib;
        const char* name;
        QString device;
        Kind kind;
        const char* said; // what the cause says, the group for a permission
    };
    const std::vector<Row> rows{
        {Lib::Serial, "serial on a file", bmp, Kind::NotAPort, "is not a serial device"},
        {Lib::Parallel, "parallel on a file", bmp, Kind::NotAPort, "is not a parallel port"},
        {Lib::Usb, "USB on a file", bmp, Kind::NotAPort, "is not a USB printer"},
        {Lib::Parallel, "parallel on a missing device", rig.Path("lp7"), Kind::NoDevice, "is not there"},
        {Lib::Serial, "serial without permission", kNoWriteFile, Kind::NoPermission,
         "Add your user to the group \"dialout\" (sudo usermod -aG dialout $USER), then log out and in again."},
        {Lib::Parallel, "parallel without permission", kNoWriteFile, Kind::NoPermission,
         "Add your user to the group \"lp\" (sudo usermod -aG lp $USER), then log out and in again."},
        {Lib::Usb, "USB without permission", kNoWriteFile, Kind::NoPermission, "the group \"lp\""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        if (r.kind == Kind::NoPermission && !NoWriteFileRefuses())
            continue; // no such file on this system
        ASSERT_TRUE(testing_support::WriteFile(
            rig.Path("registry.ini"),
            QStringLiteral("[Ports]\nCOM5=%1\nLPT5=%1\nUSB5=%1\n").arg(r.device).toLocal8Bit()));
        bool opened = true;
        const ports::OpenFailure failure = OpenWith(r.lib, rig, opened);
        EXPECT_FALSE(opened);
        EXPECT_EQ(failure.kind, r.kind);
        EXPECT_EQ(failure.device, CString(r.device));
        const char* kind = r.lib == Lib::Serial ? "a serial device" : r.lib == Lib::Parallel ? "a parallel port" : "a USB printer";
        const char* group = r.lib == Lib::Serial ? ports::kSerialGroup : ports::kPrinterGroup;
        const QString said = ports::DescribeOpenFailure(failure, kind, group).ToQString();
        EXPECT_TRUE(said.contains(QLatin1String(r.said))) << said.toStdString();
        EXPECT_TRUE(said.contains(r.device)) << said.toStdString();
        EXPECT_EQ(testing_support::ReadFile(bmp), picture);
    }
}

TEST(PortAccessTest, APortHeldByAnotherProgramNamesThatProgram)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    // flock(1) holds the device's lock, as a terminal program that locks its line does; without a fork
    // the holder is the sleep itself, so killing it frees the lock and leaves no process behind.
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--no-fork"), rig.link, QStringLiteral("sleep"), QStringLiteral("600")});
    ASSERT_TRUE(holder.waitForStarted());
    CCsGenericPrn port;
    ASSERT_TRUE(PumpUntil([&] {
        if (port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg))
        {
            port.DeInitializePort(); // not held yet: let the holder take it
            return false;
        }
        return port.IsPortInUse();
    }, 20000));
    const ports::OpenFailure failure = port.LastOpenFailure();
    EXPECT_EQ(failure.kind, Kind::Busy);
    const QString said = ports::DescribeOpenFailure(failure, "a serial device", ports::kSerialGroup).ToQString();
    EXPECT_TRUE(said.contains(QStringLiteral("is in use by another program: "))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("flock (process %1)").arg(holder.processId()))
                || said.contains(QStringLiteral("sleep (process ")))
        << said.toStdString();
    holder.kill();
    holder.waitForFinished();
}

TEST(PortAccessTest, AUsbDeviceThatNeverRunsDryEndsItsQueries)
{
    rig::SimRig rig;
    ASSERT_TRUE(testing_support::WriteFile(rig.Path("registry.ini"), "[Ports]\nUSB5=/dev/zero\n"));
    CPvComAm usb;
    ASSERT_TRUE(usb.BindPrinter(CString("USB5")));
    // Each query drains what came before it: bounded, so it goes on to read its answer.
    EXPECT_EQ(usb.GetPrinterGSI(), 0);
    BOOL answered = FALSE;
    usb.GetPrinterGSI5(answered);
    CString release;
    usb.GetReleaseSwStampante(release);
    EXPECT_TRUE(release.IsEmpty());
}

} // namespace
