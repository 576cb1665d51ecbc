// SPDX-License-Identifier: Apache-2.0
// Closing a logo's window while its job waits on a printer that takes nothing more: every road's
// wait wakes on the close, so the worker ends within the view's join bound and the window goes.

#include "PortJobFixture.h"

#include <future>

namespace {

class ClosingView : public PortJobFixture {};

TEST_F(ClosingView, AJobWaitingOnAPrinterThatTakesNothingEndsWithinTheJoinBound)
{
    // 72 000 bytes: more than a FIFO or a pseudo-terminal holds, so a packet waits on the printer,
    // whose own time-outs (the serial line's time, 10 s for USB, 30 s for parallel) are far past
    // the join bound.
    for (Road road : {Road::Serial, Road::Parallel, Road::Usb})
    {
        SCOPED_TRACE(RoadName(road));
        TearDown();
        Printer printer;
        printer.overrides = {{"DotY", "1500"}};
        Start("BRIX744", road, printer);
        if (road == Road::Usb)
            AnswerUsbPrinter();
        Mark();
        m_view->Sender().OnTestLogo();
        ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->m_progressSteps >= 1; }, 60000));
        m_runner->Join(); // the line stays open; nothing reads it any more
        m_view->OnDestroy();
        EXPECT_FALSE(m_view->Sender().Job().m_bThreadRunning);
        EXPECT_EQ(m_view->Sender().m_pThreadLogo, nullptr);
        const QString log = MainLog();
        EXPECT_TRUE(log.contains("CEmblazerView::OnKillThread() thread killed !!!!"));
        EXPECT_FALSE(log.contains("worker did not end on the cancel")) << log.toStdString();
        EXPECT_EQ(m_view->Link().m_pParallelPrn, nullptr);
    }
}

// A worker that has not ended within the join bound is not waited for: the close returns at once,
// the worker keeps the sender, the link and the view it uses and ends by itself, and its thread and
// port go only then. The worker is held at its end until the close has returned, so the close's
// bound cannot be met however the threads are scheduled.
TEST_F(ClosingView, AWorkerPastTheJoinBoundIsLeftToEndAndKeepsWhatItUses)
{
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    struct NoBound {
        explicit NoBound(std::shared_future<void> until)
        {
            CLogoSender::SetJoinBound(0);
            CLogoSender::SetWorkerEndHold([until] { until.wait(); });
        }
        ~NoBound()
        {
            CLogoSender::SetJoinBound(5000);
            CLogoSender::SetWorkerEndHold({});
        }
    } bound(released);
    Printer printer;
    printer.overrides = {{"DotY", "1500"}};
    Start("BRIX744", Road::Serial, printer);
    m_view->Sender().OnTestLogo();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->m_progressSteps >= 1; }, 60000));
    m_runner->Join();
    m_view->OnDestroy();
    EXPECT_TRUE(m_view->InUseAfterDestroy());
    EXPECT_TRUE(MainLog().contains("CEmblazerView::OnKillThread() worker did not end on the cancel: kept until it ends"));
    EXPECT_FALSE(MainLog().contains("CEmblazerView::OnKillThread() thread killed !!!!"));
    release.set_value();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !m_view->InUseAfterDestroy(); }, 60000));
    m_view->Sender().OnKillThread();
    EXPECT_EQ(m_view->Sender().m_pThreadLogo, nullptr);
    EXPECT_FALSE(m_view->Sender().Job().m_bThreadRunning);
    EXPECT_EQ(m_view->Link().m_pSerialPrn, nullptr);
    EXPECT_TRUE(MainLog().contains("CEmblazerView::OnKillThread() thread killed !!!!"));
}

} // namespace
