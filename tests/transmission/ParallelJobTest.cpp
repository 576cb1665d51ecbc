// SPDX-License-Identifier: Apache-2.0
// Test Logo and Program Logo on a parallel printer, end to end: the real parallel library writing
// into a FIFO that the emulator reads.

#include "PortJobFixture.h"

#include "libs/dialogs/DialogThreadStatus.h"
#include "resources/StringTable.h"

#include <QRegularExpression>

namespace {

const CString kProgrammed = "Logo successfully programmed to printer.";
const CString kSendCaption = "Send logo to printer";

class ParallelJob : public PortJobFixture {
protected:
    int Logged(const QString& text) { return int(MainLog().count(text)); }
};

TEST_F(ParallelJob, TwentyTwoBytePacketsWithTheirRestThenTheStore)
{
    struct Row {
        const char* dotY; // rows of one byte, after the five-byte command
        int total;
        int progress;
    };
    for (const Row& r : {Row{"45", 50, 3}, Row{"39", 44, 2}})
    {
        SCOPED_TRACE(r.total);
        TearDown();
        Printer printer;
        printer.overrides = {{"DotX", "8"}, {"DotY", r.dotY}};
        Start("BRIX744", Road::Parallel, printer);
        Run(true, 1);
        ASSERT_TRUE(WaitForPrinter("CmdRAMFlash: 1C 71 01"));
        EXPECT_EQ(Received().mid(0, 3), QStringList({"CmdTxLogo1: 1C 67 01 30 1D", QString("raster %1 bytes").arg(r.total - 5),
                                                     "CmdRAMFlash: 1C 71 01"}));
        qint64 received = 0;
        m_runner->WithEngine([&](sim::SimEngine& e) { received = e.ReceivedBytes(); });
        EXPECT_EQ(received, r.total + 3);
        // Two whole packets of 22, and the rest as one more packet without a step of its own.
        EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({r.progress}));
        EXPECT_EQ(m_view->m_progressSteps, 2);
        const QString log = MainLog();
        EXPECT_TRUE(log.contains("[CEmblazerView::SendDataToLptPort()] Begin send logo to printer (2)"));
        EXPECT_TRUE(log.contains("[CEmblazerView::SendDataToLptPort()] Block data: 1 succesfully send"));
        EXPECT_FALSE(log.contains("Block data: 2 succesfully send"));
        EXPECT_TRUE(log.contains("[CEmblazerView::SendDataToLptPort()] Stop Send Data Thread"));
        // A transfer that went well is no cancel: the store follows and reports success, alone.
        const auto holds = m_ui->Records(UiRecord::Kind::Hold);
        ASSERT_EQ(holds.size(), 1u);
        EXPECT_EQ(holds[0].milliseconds, 35000u);
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        ExpectBox(m_ui->Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
        EXPECT_FALSE(m_view->Sender().m_bSkipRamFlashCmd);
    }
}

TEST_F(ParallelJob, OneBytePacketModelSendsTheWholeLogoExactlyAndPrintsIt)
{
    Start("MUX64", Road::Parallel);
    Run(false);
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    EXPECT_EQ(Received(), QStringList({"CmdTxLogo: 1D 2A 48 11", "raster 9792 bytes", "CmdPrtRAM: 1D 2F 00"}) + Feeds(6)
                              + QStringList({"Ctotcut: 1D 56 00"}));
    QByteArray ram;
    m_runner->WithEngine([&](sim::SimEngine& e) { ram = e.Ram(); });
    EXPECT_EQ(ram, LogoRaster());
    ASSERT_EQ(TicketCount(), 1);
    EXPECT_EQ(TicketRows(0).left(LogoRaster().size()), LogoRaster());
    // One packet, one progress step and one log line per byte.
    EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({9796}));
    EXPECT_EQ(m_view->m_progressSteps, 9796);
    EXPECT_EQ(int(MainLog().count(QRegularExpression("SendDataToLptPort\\(\\)\\] Block data: \\d+ succesfully send"))),
              9796);
    // The select and fault lines are named before the transfer; nothing else is shown.
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_SELECT_LINE), "Emblazer", MB_ICONEXCLAMATION);
    EXPECT_TRUE(m_view->Sender().m_bPrinterLogoCurrent);
}

TEST_F(ParallelJob, CancelStopsBeforeTheNextPacketAndSendsNothingMore)
{
    // 72 000 bytes in packets of 22: the FIFO takes 64 KiB, then the transfer waits for the
    // printer, which reads nothing until the cancel is given.
    Printer printer;
    printer.overrides = {{"DotY", "1500"}};
    printer.paused = true;
    Start("BRIX744", Road::Parallel, printer);
    AnswerChooseLogo(1);
    Mark();
    m_view->Sender().OnProgramLogo();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->m_progressSteps >= 100 && m_view->Sender().m_pProgressDialog; }, 60000));
    m_view->Sender().m_pProgressDialog->Cancel();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->Sender().Job().m_hCancelEvent && m_view->Sender().Job().m_hCancelEvent->IsSet(); }));
    m_runner->StartThread();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    testing_support::Pump(20);

    const QRegularExpression stop("SendDataToLptPort\\(\\)\\] Process send data stopped by user at: (\\d+)-esimo data packet");
    const auto match = stop.match(MainLog());
    ASSERT_TRUE(match.hasMatch());
    const int at = match.captured(1).toInt();
    EXPECT_TRUE(MainLog().contains(QString("Block data: %1 succesfully send").arg(at - 1)));
    EXPECT_FALSE(MainLog().contains(QString("Block data: %1 succesfully send").arg(at)));
    // Exactly the packets before it reached the printer, and no store command.
    ASSERT_TRUE(testing_support::PumpUntil([&] {
        qint64 received = 0;
        m_runner->WithEngine([&](sim::SimEngine& e) { received = e.ReceivedBytes(); });
        return received >= qint64(at) * 22;
    }));
    qint64 received = 0;
    m_runner->WithEngine([&](sim::SimEngine& e) { received = e.ReceivedBytes(); });
    EXPECT_EQ(received, qint64(at) * 22);
    EXPECT_FALSE(Received().join('\n').contains("CmdRAMFlash"));
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_TURN_OFF_ON), kSendCaption, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
}

TEST_F(ParallelJob, APacketThatCannotBeSentShowsTheSendErrorAndNoStore)
{
    // 72 000 bytes in packets of 22: the FIFO takes 64 KiB, then the transfer waits for the
    // printer, which goes away instead of reading.
    Printer printer;
    printer.overrides = {{"DotY", "1500"}};
    printer.paused = true;
    Start("BRIX744", Road::Parallel, printer);
    AnswerChooseLogo(1);
    Mark();
    m_view->Sender().OnProgramLogo();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->m_progressSteps >= 100; }, 60000));
    m_runner.reset(); // the FIFO loses its reader: the waiting packet fails
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    testing_support::Pump(20);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_SEND_LOGO_ERROR), "Error", MB_ICONSTOP);
    EXPECT_FALSE(MainLog().contains("Block data: 3272 succesfully send"));
    EXPECT_FALSE(MainLog().contains("Stop Send Data Thread"));
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_EQ(m_view->Link().m_pParallelPrn, nullptr);
    EXPECT_FALSE(m_view->Sender().m_bPrinterLogoCurrent);
}

} // namespace
