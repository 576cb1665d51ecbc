// SPDX-License-Identifier: Apache-2.0
#include "PortTestRig.h"
#include "libs/ports/PortProtocol.h"
#include "libs/log/LogFile.h"
#include "libs/ports/SerialPort.h"
#include "framework/Wnd.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

using testing_support::PumpUntil;

namespace {

// Drives a CCsGenericPrn through its public calls while the emulated printer answers on a
// pseudo-terminal. The rig has to be started first, because that creates the device behind COM9
// and loads the configuration handed to InitThisObject. Results are checked from both ends: the
// return values and buffers on the port's side, and the log, speed, RAM and flash of the emulator,
// read through rig.Read. Notifications to the view arrive through the message loop, so the tests
// pump before they look at them.
constexpr UINT kSerConfig = WM_USER + 0x7D0;

// Keeps the two parameters of each kSerConfig message in order of arrival. The list grows until a
// test clears it, so a test that waits for a new message must clear it first.
class RecordingView : public CWnd {
public:
    RecordingView()
    {
        OnMessage(kSerConfig, [this](WPARAM w, LPARAM l) {
            messages.emplace_back(w, l);
            return LRESULT(0);
        });
    }
    std::vector<std::pair<WPARAM, LPARAM>> messages;
};

class SerialPortTest : public ::testing::Test {
protected:
    // Starts the emulator with the small 64 x 16 model, then opens the port with a log file. False
    // means that either step failed. Tests that need a larger logo or another model call the two
    // steps themselves.
    bool Open(sim::SimOptions options = {}, sim::RunnerOptions runner = {})
    {
        if (!rig.Start("BRIX744", rig::Brix744Config(), options, runner))
            return false;
        return port.InitThisObject(&view, CString("COM9"), 1, CString(rig.Path("COM9.log")), &rig.cfg) != 0;
    }
    // Byte i is i * 37 + 11 modulo 256: 11, 48, 85 and so on. As 37 is odd, the sequence runs
    // through all 256 values before it repeats, so one lost or doubled byte shifts the rest and
    // shows in a comparison.
    QByteArray Raster(int size)
    {
        QByteArray r(size, '\0');
        for (int i = 0; i < size; ++i)
            r[i] = char((i * 37 + 11) & 0xFF);
        return r;
    }

    // Members are destroyed in reverse order: the port goes first, then the view it was given, and
    // the rig with the emulator's thread last. Keep the rig declared first.
    rig::SimRig rig;
    RecordingView view;
    CCsGenericPrn port;
};

TEST_F(SerialPortTest, StatusIdentificationAndReleaseTexts)
{
    sim::SimOptions o;
    o.release = "0.40";
    o.juvRelease = "1.79";
    o.subModel = 2;
    ASSERT_TRUE(Open(o));
    EXPECT_EQ(port.Get_m_strSerConfig(), CString("COM9: 9600,N,8,1"));
    EXPECT_TRUE(port.PubSetBaudRate(port.GetBaudRate()));
    EXPECT_TRUE(port.GetStatusPrinter(0));
    EXPECT_TRUE(port.IsPrinterOn(0));
    // Starts at a value other than the expected 0x4A, the GSImodel of the configuration, so an
    // untouched variable cannot pass for an answer.
    BYTE code = 0xFF;
    ASSERT_TRUE(port.GetModelToThePrinter(code));
    EXPECT_EQ(code, 0x4A);
    CString release;
    ASSERT_TRUE(port.GetReleaseSwStampante(release));
    EXPECT_EQ(release, CString("0.40"));
    ASSERT_TRUE(port.GetReleaseFirmwareJuv92(release));
    EXPECT_EQ(release, CString("1.79"));
    BYTE reply[3] = {};
    DWORD length = 0;
    // The name is looked up in the loaded configuration, where Csubmodel is 1D 49 04. The single
    // reply byte is the sub-model set in the options above; a name the configuration lacks makes
    // the call fail.
    ASSERT_TRUE(port.NewSendCommandToCom(CString("Csubmodel"), reply, length));
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(reply[0], 2);
    EXPECT_FALSE(port.NewSendCommandToCom(CString("NoSuchKey")));
    // The exact bytes of the queries, as the printer saw them.
    const QStringList log = rig.Log();
    EXPECT_TRUE(log.contains("status: 10 04 01"));
    EXPECT_TRUE(log.contains("ident: 1D 49 01"));
    EXPECT_TRUE(log.contains("ident: 1D 49 03"));
    EXPECT_TRUE(log.contains("ident: 1D 49 04"));
    EXPECT_TRUE(log.contains("ident: 1D 49 06"));
}

TEST_F(SerialPortTest, PseudoTerminalHasNoModemLinesAndThatRefusesNothing)
{
    ASSERT_TRUE(Open());
    DWORD status = 0;
    // A true result from this call means that the lines refuse the printer. Here there are no
    // lines to judge by, so both flag values must give false and a status of 0.
    EXPECT_FALSE(port.GetCtsStatusPrinter(status, 0));
    EXPECT_FALSE(port.GetCtsStatusPrinter(status, 1));
    EXPECT_EQ(status, 0u);
    EXPECT_TRUE(port.IsPrinterOn(0));
}

TEST_F(SerialPortTest, DetectsTheSpeedFromAWrongStartAndTellsTheView)
{
    sim::SimOptions o;
    o.baud = 38400;
    ASSERT_TRUE(Open(o));
    ASSERT_EQ(port.GetBaudRate(), 9600u);
    EXPECT_FALSE(port.GetStatusPrinter(0)); // garbled at 9600
    // The search reports the position of the code that answered, not the code itself: 0x4A is the
    // third entry, hence index 2.
    const BYTE codes[] = {0x11, 0x22, 0x4A};
    int index = -1;
    ASSERT_TRUE(port.PubAutodetectBaudRateLightType(codes, 3, index, &view, 0, 1, 0, kSerConfig));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(port.GetBaudRate(), 38400u);
    EXPECT_EQ(port.Get_m_strSerConfig(), CString("COM9: 38400,N,8,1"));
    ASSERT_TRUE(PumpUntil([this] { return !view.messages.empty(); }, 2000));
    EXPECT_EQ(view.messages.front(), std::make_pair(WPARAM(0), LPARAM(1)));
    EXPECT_TRUE(port.GetStatusPrinter(0));

    // A printer that answers with a code outside the list is not taken.
    const BYTE others[] = {0x11};
    // The printer still answers with 0x4A, but 0x11 is the one code accepted here. The last call
    // shows that two failed searches leave the port able to find the printer again.
    EXPECT_FALSE(port.PubAutodetectBaudRateLightType(others, 1, index, &view, 0, 1, 0, kSerConfig));
    EXPECT_FALSE(port.PubAutodetectBaudRate(0x12, &view, 0, 1, kSerConfig));
    EXPECT_TRUE(port.PubAutodetectBaudRate(0x4A, &view, 0, 1, kSerConfig));
}

TEST_F(SerialPortTest, SetAutomaticComPortTakesTheFiveTextsAndTheprinterFollows)
{
    ASSERT_TRUE(Open());
    // The short and the long spelling of 38400 must give the same speed. The emulator's own speed
    // is read as well, since a change on the port's side alone would leave the two ends unable to
    // talk.
    const struct {
        const char* text;
        DWORD baud;
    } cases[] = {{"C1152XXnoP8bt", 115200}, {"C0384XXnoP8bt", 38400}, {"C19200XXnoP8bt", 19200},
                 {"C38400XXnoP8bt", 38400}, {"C9600XXnoP8bt", 9600}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(port.SetAutomaticComPort(CString(c.text)));
        EXPECT_EQ(port.GetBaudRate(), c.baud);
        EXPECT_EQ(rig.Read<DWORD>([](sim::SimEngine& e) { return e.Speed(); }), c.baud);
        BYTE code = 0;
        EXPECT_TRUE(port.GetModelToThePrinter(code));
    }
    // The whole text has to match, capital C included: a cut-off text, a trailing character or
    // 57600 is refused. The speed stays at 9600, which the last good case set.
    for (const char* bad : {"", "C57600XXnoP8bt", "c9600XXnoP8bt", "C1152", "C9600XXnoP8btX"})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(port.SetAutomaticComPort(CString(bad)));
        EXPECT_EQ(port.GetBaudRate(), 9600u);
    }
    // Emptied so that a message from an earlier call cannot satisfy the wait below.
    view.messages.clear();
    ASSERT_TRUE(port.SetAutomaticComPort(CString("C38400XXnoP8bt"), 0x286, &view, 0, 1, kSerConfig));
    ASSERT_TRUE(PumpUntil([this] { return !view.messages.empty(); }, 2000));
    EXPECT_TRUE(port.SetAutomaticComPort(CString("C9600XXnoP8bt"), 0x184, &view, 0, 1, kSerConfig));
    EXPECT_TRUE(rig.Log().contains("speed: 1B FE 53 02"));
}

TEST_F(SerialPortTest, ReplyTimeOutRecordIsHonouredByEveryRead)
{
    sim::SimOptions o;
    o.noAnswer = true;
    ASSERT_TRUE(Open(o));
    _CalcTimeout saved;
    ASSERT_TRUE(port.GetCurrentTimeoutSystem(saved));
    _CalcTimeout shorter = saved;
    shorter.dwReplyTimeout = 150;
    shorter.dwWritePerByte = 1;
    ASSERT_TRUE(port.SetNewTimeoutSystem(shorter));
    _CalcTimeout now;
    ASSERT_TRUE(port.GetCurrentTimeoutSystem(now));
    EXPECT_EQ(now, shorter);

    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(port.GetStatusPrinter(0));
    BYTE code = 0;
    EXPECT_FALSE(port.GetModelToThePrinter(code));
    BYTE reply[3] = {};
    // The length goes in as the number of bytes wanted and comes back as the number received. It
    // starts at 3 so that the 0 expected after the time-out must have been written by the call.
    DWORD length = 3, value = 0;
    const BYTE cmd[] = {0x1B, 0xFF, 0x80, 0x00, 0x80, 0x7F, 0xFF, 0x98};
    EXPECT_FALSE(port.SendCommandToComm(cmd, 8, reply, length, value));
    EXPECT_EQ(length, 0u);
    DWORD count = 1, a = 0, b = 0;
    EXPECT_FALSE(port.WaitTimeoutReadNBytes(reply, count, a, b));
    EXPECT_EQ(count, 0u);
    // Four reads of 150 ms each; at the default second they would take four.
    EXPECT_GE(t.elapsed(), 4 * 140);
    EXPECT_LT(t.elapsed(), 3000);
    ASSERT_TRUE(port.SetNewTimeoutSystem(saved));
}

TEST_F(SerialPortTest, PacketSendsDrainAndArriveWhole)
{
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config(576, 280)));
    ASSERT_TRUE(port.InitThisObject(&view, CString("COM9"), 1, CString(), &rig.cfg));
    // 20 160 bytes: more than the pseudo-terminal holds, in packets of 2048 as the transfer sends them.
    QByteArray stream = QByteArray("\x1B\x2A\x31", 3) + Raster(576 * 280 / 8);
    // The three command bytes make the stream 20163 bytes long: nine packets of 2048 and a last
    // one of 1731, which is why the length is the smaller of 2048 and the rest.
    for (qsizetype at = 0; at < stream.size(); at += 2048)
    {
        ASSERT_TRUE(port.IsPrinterOn(0));
        ASSERT_TRUE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()) + at,
                                           DWORD(std::min<qsizetype>(2048, stream.size() - at))));
    }
    // A successful send does not mean that the emulator has processed everything, so its RAM is
    // polled. The first three bytes are the transfer command and do not belong to the stored
    // raster.
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }) == stream.mid(3); }, 3000));
    EXPECT_TRUE(port.NewSendCommandToCom(CString("CmdPrtRAM")));
    EXPECT_TRUE(port.NLfOutput(6));
    EXPECT_TRUE(port.NewSendCommandToCom(CString("Ctotcut")));
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<int>([](sim::SimEngine& e) { return int(e.Tickets().size()); }) == 1; }, 3000));
}

TEST_F(SerialPortTest, ThrottledLineHoldsTheSendUntilTheBytesAreTaken)
{
    sim::RunnerOptions r;
    r.throttle = true;
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config(576, 560), {}, r));
    ASSERT_TRUE(port.InitThisObject(&view, CString("COM9"), 1, CString(), &rig.cfg));
    // The speed is raised before the transfer: 40323 bytes at ten bits each take about 3.5 s at
    // 115200, but some 42 s at 9600.
    ASSERT_TRUE(port.SetAutomaticComPort(CString("C1152XXnoP8bt")));
    const QByteArray stream = QByteArray("\x1B\x2A\x52", 3) + Raster(576 * 560 / 8);
    ASSERT_TRUE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()), DWORD(stream.size())));
    // A pseudo-terminal buffers some 11 to 18 KB: the rest must have been taken before the send returned.
    EXPECT_GE(rig.Read<qint64>([](sim::SimEngine& e) { return e.ReceivedBytes(); }), stream.size() - 24 * 1024);
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }) == stream.mid(3); }, 5000));
}

TEST_F(SerialPortTest, AckedStoreWaitsThroughTheFlashWriteForItsReplyByte)
{
    QByteArray config = rig::Brix744Config();
    // Without its last byte the store command is 1C 71 and a slot number, the form that the
    // three-byte command below uses.
    config.replace("CmdRAMFlash = 1C 71 00 00", "CmdRAMFlash = 1C 71 00");
    sim::SimOptions o;
    o.resetMs = 300;
    ASSERT_TRUE(rig.Start("PELTOGUX", config, o));
    ASSERT_TRUE(port.InitThisObject(&view, CString("COM9"), 1, CString(), &rig.cfg));
    _CalcTimeout t;
    ASSERT_TRUE(port.GetCurrentTimeoutSystem(t));
    t.dwReplyTimeout = 10000; // as the acknowledged store sets it
    ASSERT_TRUE(port.SetNewTimeoutSystem(t));
    const BYTE store[] = {0x1C, 0x71, 0x03};
    BYTE reply[1] = {0};
    DWORD length = 1, value = 0;
    // Nothing in RAM yet: refused at once.
    EXPECT_TRUE(port.SendCommandToComm(store, 3, reply, length, value));
    EXPECT_EQ(reply[0], protocol::kNak);

    const QByteArray stream = QByteArray("\x1B\x2A\x52", 3) + Raster(64 * 16 / 8);
    ASSERT_TRUE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()), DWORD(stream.size())));
    // Set again because the previous call used the same variable for its result; it must hold the
    // number of reply bytes to wait for.
    length = 1;
    ASSERT_TRUE(port.SendCommandToComm(store, 3, reply, length, value));
    EXPECT_EQ(reply[0], protocol::kAck);
    EXPECT_EQ(value, DWORD(protocol::kAck));
    EXPECT_EQ(rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Flash(3); }), stream.mid(3));
    // The printer is ready when it has answered: the speed change right after it goes through.
    EXPECT_TRUE(port.SetAutomaticComPort(CString("C38400XXnoP8bt")));
}

TEST_F(SerialPortTest, PowerLossMidSendFailsAndThePortOpensAgainWhenThePrinterIsBack)
{
    sim::RunnerOptions r;
    r.powerLossAfter = 3000;
    r.powerBackMs = 200;
    // 170 KB: more than the 3000 bytes taken plus all that the pseudo-terminal can buffer (up to
    // 64 KB), even when the printer is slow to read under load.
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config(576, 2400), {}, r));
    ASSERT_TRUE(port.InitThisObject(&view, CString("COM9"), 1, CString(), &rig.cfg));
    const QByteArray stream = QByteArray("\x1B\x2A\x52", 3) + Raster(576 * 2400 / 8);
    bool failed = false;
    // Stops at the first refusal, whether the check before the packet or the packet itself notices
    // the loss. Which of the two comes first depends on timing, so the test does not distinguish
    // them.
    for (qsizetype at = 0; at < stream.size() && !failed; at += 2048)
        failed = !port.IsPrinterOn(0) ||
                 !port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()) + at,
                                         DWORD(std::min<qsizetype>(2048, stream.size() - at)));
    EXPECT_TRUE(failed);
    // The port has closed itself by now, yet the first DeInitializePort still succeeds. The second
    // one finds nothing left to release and returns false.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.GetStatusPrinter(0));
    EXPECT_FALSE(port.NLfOutput(1));
    EXPECT_TRUE(port.DeInitializePort());
    EXPECT_FALSE(port.DeInitializePort());

    ASSERT_TRUE(PumpUntil([&] { return rig.runner->IsPoweredOn(); }, 3000));
    ASSERT_TRUE(port.InitThisObject(&view, CString("COM9"), 1, CString(), &rig.cfg));
    EXPECT_TRUE(port.GetStatusPrinter(0));
    EXPECT_EQ(rig.runner->PowerLossCount(), 1);
}

TEST_F(SerialPortTest, InitFailsForAPortWithoutDeviceAndLogsWhy)
{
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    const QString log = rig.Path("COM77.log");
    // COM77 has no entry in the rig's [Ports] section. The failed open must leave an object whose
    // other calls fail cleanly and a log that names the port.
    EXPECT_FALSE(port.InitThisObject(&view, CString("COM77"), 1, CString(log), &rig.cfg));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.GetStatusPrinter(0));
    EXPECT_FALSE(port.SendCommandToComm(reinterpret_cast<const BYTE*>("\x0A"), 1));
    EXPECT_TRUE(testing_support::ReadFile(log).contains("COM77"));
}

// Each job opens the port log anew: the first open of this run keeps the earlier runs as .1 to .3,
// the later ones of the run add to the same file.
TEST_F(SerialPortTest, ThePortLogKeepsThreeEarlierRunsAndOneFileForThisRun)
{
    ASSERT_TRUE(rig.Start("BRIX744", rig::Brix744Config()));
    const QString log = rig.Path("COM77.log");
    const auto generation = [&](int n) { return n ? log + "." + QString::number(n) : log; };
    // Fills one generation more than is kept: the log itself holds "run -1", .1 holds "run -2",
    // and so on to "run -4" in .3. After the shift .1 holds "run -1" and .3 "run -3", while "run
    // -4" is gone.
    for (int n = 0; n <= CLogFile::kKeptRuns; ++n)
        ASSERT_TRUE(testing_support::WriteFile(generation(n), "run -" + QByteArray::number(n + 1) + "\n"));
    // A new port object per job, so a shift that was remembered per object would happen three
    // times and push the earlier runs out.
    for (int job = 0; job < 3; ++job)
    {
        CCsGenericPrn jobPort;
        EXPECT_FALSE(jobPort.InitThisObject(&view, CString("COM77"), 1, CString(log), &rig.cfg));
    }
    for (int n = 1; n <= CLogFile::kKeptRuns; ++n)
        EXPECT_EQ(testing_support::ReadFile(generation(n)), "run -" + QByteArray::number(n) + "\n") << n;
    EXPECT_FALSE(QFile::exists(generation(CLogFile::kKeptRuns + 1)));
    const QByteArray now = testing_support::ReadFile(log);
    EXPECT_FALSE(now.contains("run -"));
    EXPECT_EQ(now.count("=== log opened"), 3) << now.toStdString();
    EXPECT_EQ(now.count("not opened: no device is known for it"), 3) << now.toStdString();
}

TEST_F(SerialPortTest, DeviceWithoutPermissionNamesTheGroup)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens every device";
    const QString device = rig.Path("ttyLocked");
    testing_support::WriteFile(device, QByteArray());
    // An empty permission set takes away reading and writing from the owner too, so the open fails
    // for any user but root.
    QFile::setPermissions(device, QFileDevice::Permissions());
    // Replaces the rig's registry file as a whole; from here on COM5 is the one port it maps.
    testing_support::WriteFile(rig.Path("registry.ini"), QStringLiteral("[Ports]\nCOM5=%1\n").arg(device).toLatin1());
    const QString log = rig.Path("COM5.log");
    EXPECT_FALSE(port.InitThisObject(&view, CString("COM5"), 1, CString(log), &rig.cfg));
    EXPECT_TRUE(testing_support::ReadFile(log).contains("\"dialout\""));
}

} // namespace

namespace {

// Packets go out one after the other on a slow line: each must wait for the bytes buffered ahead of
// it to leave before its own time-out starts; none of them is lost when the port closes at the end.
TEST(SerialPortCloseTest, PacketsQueuedBehindEarlierOnesNeitherTimeOutNorGetLost)
{
    rig::SimRig rig;
    sim::RunnerOptions r;
    r.throttle = true;
    ASSERT_TRUE(rig.Start("GF969", rig::Brix744Config(576, 560), {}, r));
    CCsGenericPrn port;
    ASSERT_TRUE(port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg));
    ASSERT_TRUE(port.SetAutomaticComPort(CString("C1152XXnoP8bt")));
    _CalcTimeout tight;
    ASSERT_TRUE(port.GetCurrentTimeoutSystem(tight));
    tight.dwWriteConstant = 100; // far less than the second that the buffered bytes need
    // The tight value must cover a packet's own time only. If the wait for the bytes ahead of it
    // were counted too, a later packet would time out as soon as the terminal's buffer had filled.
    ASSERT_TRUE(port.SetNewTimeoutSystem(tight));
    QByteArray stream = QByteArray("\x1B\x2A\x52", 3);
    for (int i = 0; i < 576 * 560 / 8; ++i)
        stream += char(i * 7);
    for (qsizetype at = 0; at < stream.size(); at += 2048)
        ASSERT_TRUE(port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()) + at,
                                           DWORD(std::min<qsizetype>(2048, stream.size() - at))))
            << at;
    ASSERT_TRUE(port.NewSendCommandToCom(CString("CmdPrtRAM")));
    // Closes straight after the last send, while bytes may still be waiting in the buffer. The RAM
    // comparison below then proves that closing did not discard them; its 10 s cover the 3.5 s
    // that the whole stream needs at this speed.
    ASSERT_TRUE(port.DeInitializePort());
    ASSERT_TRUE(PumpUntil([&] { return rig.Read<QByteArray>([](sim::SimEngine& e) { return e.Ram(); }) == stream.mid(3); }, 10000))
        << rig.Read<qint64>([](sim::SimEngine& e) { return e.ReceivedBytes(); });
}

} // namespace
