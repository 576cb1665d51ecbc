// SPDX-License-Identifier: Apache-2.0
#include "PortTestRig.h"
#include "framework/Sync.h"
#include "libs/ports/ParallelPort.h"
#include "libs/ports/SerialPort.h"

#include <future>
#include <gtest/gtest.h>
#include <poll.h>

using testing_support::PumpUntil;

namespace {

// Time-outs far beyond the test's own deadline: only the cancel can end these waits.
constexpr DWORD kHourMs = 3600 * 1000;

TEST(CEventWakeTest, DescriptorIsReadableExactlyWhileTheEventIsSet)
{
    auto readable = [](CEvent& e) {
        pollfd p{e.WakeDescriptor(), POLLIN, 0};
        return ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
    };
    CEvent setFirst(TRUE, TRUE); // set before anyone asked for the descriptor
    ASSERT_GE(setFirst.WakeDescriptor(), 0);
    EXPECT_TRUE(readable(setFirst));
    EXPECT_TRUE(readable(setFirst)); // polling consumes nothing
    setFirst.ResetEvent();
    EXPECT_FALSE(readable(setFirst));

    CEvent later(FALSE, TRUE);
    EXPECT_FALSE(readable(later));
    later.SetEvent();
    later.SetEvent();
    EXPECT_TRUE(readable(later));
    later.ResetEvent();
    EXPECT_FALSE(readable(later));
    later.SetEvent();
    EXPECT_TRUE(readable(later));
}

struct SerialSetup {
    rig::SimRig rig;
    CCsGenericPrn port;
    std::shared_ptr<CEvent> cancel = std::make_shared<CEvent>(FALSE, TRUE);

    bool Open(sim::SimOptions options = {})
    {
        if (!rig.Start("BRIX744", rig::Brix744Config(576, 2400), options))
            return false;
        if (!port.InitThisObject(nullptr, CString("COM9"), 1, CString(), &rig.cfg))
            return false;
        port.SetCancelEvent(cancel);
        _CalcTimeout t;
        port.GetCurrentTimeoutSystem(t);
        t.dwReplyTimeout = kHourMs;
        t.dwWriteConstant = kHourMs;
        return port.SetNewTimeoutSystem(t) != 0;
    }
};

TEST(PortCancelTest, SerialReplyWaitWakesOnTheCancelAndTheLineStaysUsable)
{
    SerialSetup s;
    sim::SimOptions silent;
    silent.noAnswer = true;
    ASSERT_TRUE(s.Open(silent));
    auto status = std::async(std::launch::async, [&] { return s.port.GetStatusPrinter(0); });
    // The printer has the query: the port is waiting for a reply that never comes.
    ASSERT_TRUE(PumpUntil([&] { return s.rig.Log().contains("status: 10 04 01"); }, 10000));
    s.cancel->SetEvent();
    EXPECT_FALSE(status.get());
    EXPECT_TRUE(s.port.IsOpen()); // a cancel is no lost line
    BYTE code = 0;
    EXPECT_FALSE(s.port.GetModelToThePrinter(code)); // fails at once while the cancel is set
    s.cancel->ResetEvent();
    EXPECT_TRUE(s.port.NLfOutput(1));
}

TEST(PortCancelTest, SerialSendToAPrinterThatStoppedReadingWakesOnTheCancel)
{
    SerialSetup s;
    ASSERT_TRUE(s.Open());
    s.rig.runner->Join(); // the line stays open, but nothing reads it: the send stalls
    const QByteArray stream(576 * 2400 / 8, '\x55');
    auto send = std::async(std::launch::async, [&] {
        return s.port.SendCommandToComm(reinterpret_cast<const BYTE*>(stream.constData()), DWORD(stream.size()));
    });
    s.cancel->SetEvent();
    EXPECT_FALSE(send.get());
    EXPECT_TRUE(s.port.IsOpen());
    EXPECT_TRUE(s.port.DeInitializePort());
}

TEST(PortCancelTest, ParallelSendToAPrinterThatStoppedReadingWakesOnTheCancel)
{
    rig::SimRig rig;
    ASSERT_TRUE(rig::StartParallelPrinter(rig));
    auto cancel = std::make_shared<CEvent>(FALSE, TRUE);
    CPvPComAm port(CString("LPT3"), 15, 600);
    port.SetCancelEvent(cancel);
    ASSERT_TRUE(port.InitLptComPort(&rig.cfg));
    rig.runner->Join(); // the FIFO keeps its reader, who reads no more: the send stalls
    const QByteArray stream(512 * 1024, '\x55');
    auto send = std::async(std::launch::async, [&] {
        return port.SendPacketToComm(reinterpret_cast<const BYTE*>(stream.constData()), DWORD(stream.size()));
    });
    cancel->SetEvent();
    EXPECT_FALSE(send.get());
    EXPECT_TRUE(port.CloseLptPort());
}

} // namespace
