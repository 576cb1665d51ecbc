// SPDX-License-Identifier: Apache-2.0
// Test Logo and Program Logo on a USB printer, end to end against the emulator.

#include "PortJobFixture.h"

#include "libs/dialogs/DialogThreadStatus.h"
#include "libs/ports/UsbPort.h"
#include "resources/StringTable.h"

#include <QRegularExpression>

namespace {

// Runs Test and Program jobs over the USB road and compares what the emulated printer received,
// the boxes shown and the state of the link afterwards. A test starts the fixture with a model,
// queues the answers for the windows the job will open, runs the job and then reads the records;
// Run(false) is a Test job, Run(true) a Program job. Answers have to be queued before the job
// starts, because the job takes them while it runs. The tests that loop over rows call TearDown
// before Start, so that no link, box or stored logo of one row reaches the next.
constexpr UINT kUsbPrinters = 78;
const CString kProgrammed = "Logo successfully programmed to printer.";
const CString kSendCaption = "Send logo to printer";

class UsbJob : public PortJobFixture {
protected:
    // Counts modal records by their style, so that other modal windows, such as Choose Logo, stay
    // out of the count. The first test expects 1 after its first job and 0 after its second on the
    // same fixture: the count is that of the latest job, not a sum.
    int SelectionWindows()
    {
        int count = 0;
        for (const UiRecord& r : m_ui->Records(UiRecord::Kind::Modal))
            count += r.style == kUsbPrinters;
        return count;
    }

    // The complete list in order, for an exact comparison: one line more, less or out of place
    // fails the test. The last two bytes of CmdTxLogo agree with the raster line: 0x48 x 0x11 x 8
    // = 72 x 17 x 8 = 9792 bytes.
    QStringList TestSequence()
    {
        return QStringList{"CmdTxLogo: 1D 2A 48 11", "raster 9792 bytes", "CmdPrtRAM: 1D 2F 00"} + Feeds(6)
            + QStringList{"Ctotcut: 1D 56 00"};
    }
};

TEST_F(UsbJob, FirstJobChoosesThePrinterAndTheNextReusesTheLinkAndSendsAgain)
{
    Start("MUX64", Road::Usb);
    AnswerUsbPrinter();
    Run(false);
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    EXPECT_EQ(Received(), TestSequence());
    EXPECT_EQ(SelectionWindows(), 1);
    EXPECT_TRUE(m_ui->Boxes().empty());
    EXPECT_EQ(m_view->Sender().GetStatusMessage().ToStdString(), "Logo printed on USB1");
    EXPECT_EQ(m_view->Link().m_strUsbPrinter, "USB1");
    ASSERT_NE(m_view->Link().m_pUsbPrn, nullptr);
    // The total is 4 command bytes and 9792 raster bytes. In packets of 2048 that makes four whole
    // ones, 8192 bytes, and a rest of 1604, so the window opens with a maximum of 5.
    EXPECT_EQ(m_view->m_progressOpens, std::vector<int>({5})); // 9796 bytes: four packets and a rest
    // One step fewer than the maximum: a finished job leaves the count at 4 of 5.
    EXPECT_EQ(m_view->m_progressSteps, 4);
    ASSERT_EQ(TicketCount(), 1);
    // The feeds after the logo may add rows to the ticket, so only as many leading rows as the
    // logo has are compared.
    EXPECT_EQ(TicketRows(0).left(LogoRaster().size()), LogoRaster());

    // The link stays open; USB takes no RAM-logo shortcut, so the logo goes again.
    Run(false);
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    EXPECT_EQ(Received(), TestSequence());
    EXPECT_EQ(SelectionWindows(), 0);
    EXPECT_TRUE(m_ui->Boxes().empty());
}

// The two rows reach the refusal in different ways: the unplugged printer fails on a link that an
// earlier job left open, the foreign one on the first inquiry after it was chosen.
TEST_F(UsbJob, OfflineOrForeignPrinterClosesTheLinkAndTheNextJobChoosesAgain)
{
    struct Row {
        const char* name;
        int code;
        bool unplug;
        UINT message;
    };
    for (const Row& r : {Row{"unplugged", -1, true, ids::IDS_PRINTER_OFFLINE},
                         Row{"foreign", 0x30, false, ids::IDS_PRINTER_MISMATCH}})
    {
        SCOPED_TRACE(r.name);
        TearDown();
        Printer printer;
        printer.code = r.code;
        Start("MUX64", Road::Usb, printer);
        if (r.unplug)
        {
            AnswerUsbPrinter();
            Run(false);
            ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
            // The power goes only after the cut has arrived, when the first job is complete and
            // its link still open. The Run below then meets a dead printer over the reused link,
            // which is why no second selection is queued.
            m_runner->PowerLoss();
        }
        else
            AnswerUsbPrinter();
        Run(false);
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        ExpectBox(m_ui->Boxes()[0], LoadStringResource(r.message), "Error", MB_ICONSTOP);
        EXPECT_EQ(m_view->Link().m_pUsbPrn, nullptr);
        EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));

        // A cancelled selection is enough to show that the link was dropped: with a link still
        // open the job would reuse it and show no selection window. The cancel itself must bring
        // no box.
        m_ui->QueueDialogAnswer(IDCANCEL);
        Run(false);
        EXPECT_EQ(SelectionWindows(), 1);
        EXPECT_TRUE(m_ui->Boxes().empty());
    }
}

// The printer's first code is 0x5F in all three rows. Logo code 0xA3 with second code 0xA3: the
// first code differs, the second stands in, and the logo goes out. 0xA3 with 0x10: neither fits,
// so the job is refused. 0x5F with 0x10: the first code fits, and a second one other than 0xA3
// does no harm.
TEST_F(UsbJob, SecondModelCodeStandsForTheFirstOnlyWhenItIsA3)
{
    struct Row {
        const char* logoCode;
        int second;
        bool sent;
    };
    for (const Row& r : {Row{"0xA3", 0xA3, true}, Row{"0xA3", 0x10, false}, Row{"0x5F", 0x10, true}})
    {
        SCOPED_TRACE(testing::Message() << r.logoCode << " / " << r.second);
        TearDown();
        Printer printer;
        printer.overrides = {{"GSImodel", r.logoCode}};
        printer.code = 0x5F;
        printer.secondCode = r.second;
        Start("MUX64", Road::Usb, printer);
        AnswerUsbPrinter();
        Run(false);
        if (r.sent)
        {
            ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
            EXPECT_TRUE(m_ui->Boxes().empty());
        }
        else
        {
            ASSERT_EQ(m_ui->Boxes().size(), 1u);
            ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_PRINTER_MISMATCH), "Error", MB_ICONSTOP);
            EXPECT_TRUE(Received().isEmpty());
        }
    }
}

// The three rows cover the ways a logo gets stored: by the transfer alone, by a store command
// followed by a reset wait, and by the transfer alone but still followed by a wait. The 62 header
// bytes of FIVAUSB are those of a one-bit BMP: 14 for the file header, 40 for the info header and
// 8 for two palette entries.
TEST_F(UsbJob, ProgramStoresByTheModelsOwnRule)
{
    struct Row {
        const char* model;
        QStringList head;       // what goes out before the raster
        QString store;          // the store command after it, or empty
        DWORD resetWait;        // 0: none
    };
    for (const Row& r : {Row{"FIVAUSB", {"CmdTxLogo2: 1C 67 02 50 18", "bitmap header 62 bytes"}, "", 0},
                         Row{"BRIX744", {"CmdTxLogo2: 1C 67 02 30 1D"}, "CmdRAMFlash: 1C 71 02", 35000},
                         Row{"RV7314", {"CmdTxLogo2: 1C 67 02 50 13"}, "", 8000}})
    {
        SCOPED_TRACE(r.model);
        TearDown();
        Start(r.model, Road::Usb);
        AnswerChooseLogo(2);
        AnswerUsbPrinter();
        Run(true);
        const QString raster = QString("raster %1 bytes").arg(m_doc->m_dwDotX * m_doc->m_dwDotY / 8);
        QStringList expected = r.head + QStringList{raster};
        if (!r.store.isEmpty())
            expected << r.store;
        // Waits for the last line of the row, the store command if there is one and else the
        // raster, so that the list is not compared while it is still growing.
        ASSERT_TRUE(WaitForPrinter(expected.last()));
        // Keeps the lines of commands, bitmap header and raster; whatever else the emulator notes
        // during the job does not count here.
        QStringList got = Received().filter(QRegularExpression("^(Cmd|bitmap|raster)"));
        EXPECT_EQ(got.join(" | ").toStdString(), expected.join(" | ").toStdString());
        const auto holds = m_ui->Records(UiRecord::Kind::Hold);
        ASSERT_EQ(holds.size(), r.resetWait ? 1u : 0u);
        if (r.resetWait)
        {
            EXPECT_EQ(holds[0].milliseconds, r.resetWait);
        }
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        ExpectBox(m_ui->Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
        // The success box can come before the emulator has finished storing, so the slot is polled
        // for up to ten seconds instead of being read once.
        ASSERT_TRUE(testing_support::PumpUntil([this] {
            QByteArray stored;
            m_runner->WithEngine([&](sim::SimEngine& e) { stored = e.Flash(2); });
            return stored == LogoRaster();
        }, 10000));
    }
}

// RV7314 gets no store command, so no later send could fail and reveal the loss: the job has to
// look at the printer once more after its last byte. One missing raster byte must also leave the
// slot empty, not hold a cut logo.
TEST_F(UsbJob, FlashDirectPrinterThatLosesPowerOnTheLastByteIsNoSuccess)
{
    Printer printer;
    printer.emulator = [](sim::SimOptions& o) { o.powerLossRasterLeft = 1; };
    Start("RV7314", Road::Usb, printer);
    AnswerChooseLogo(2);
    AnswerUsbPrinter();
    Run(true);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0],
              "The logo was not sent to the printer.\nThe USB printer was lost after the transfer: the logo may not be "
              "stored",
              "Error", MB_ICONSTOP);
    EXPECT_TRUE(Received().contains("power lost with 1 raster bytes to come"));
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_TRUE(e.Flash(2).isEmpty()); });
}

TEST_F(UsbJob, APrinterLostDuringItsResetWaitIsNoSuccess)
{
    for (const char* model : {"BRIX744", "RV7314"}) // a commanded store and one the transfer made
    {
        SCOPED_TRACE(model);
        TearDown();
        Start(model, Road::Usb);
        AnswerChooseLogo(1);
        AnswerUsbPrinter();
        // The power goes inside the hold, when the raster and, for BRIX744, the store command are
        // already out. Those sends have succeeded, so only a check after the wait can turn the
        // outcome into an error.
        m_ui->QueueHoldAction([this] { m_runner->PowerLoss(); });
        Run(true);
        ASSERT_EQ(m_ui->Records(UiRecord::Kind::Hold).size(), 1u);
        ASSERT_EQ(m_ui->Boxes().size(), 1u);
        ExpectBox(m_ui->Boxes()[0],
                  "The logo was not sent to the printer.\nThe USB printer was lost after the transfer: the logo may "
                  "not be stored",
                  "Error", MB_ICONSTOP);
    }
}

TEST_F(UsbJob, PacketFailureShowsTheSendErrorAndKeepsTheLink)
{
    // 72 000 bytes, far more than the line buffers: the power goes while packets are still to come.
    Printer printer;
    // 1000 rows of 72 bytes. With the 4 command bytes that is 72004 bytes, or 35 whole packets of
    // 2048 and a rest of 324.
    printer.overrides = {{"DotY", "1000"}};
    printer.powerLossAfter = 3000;
    Start("MUX64", Road::Usb, printer);
    AnswerUsbPrinter();
    Run(false);
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_SEND_LOGO_ERROR), "Error", MB_ICONSTOP);
    // A failed packet leaves the link object in place, unlike a failed inquiry at the start of a
    // job, which clears it.
    EXPECT_NE(m_view->Link().m_pUsbPrn, nullptr);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    // Packets are numbered from 0, so 34 is the last whole one; its absence from the log shows
    // that the transfer broke off before the end.
    EXPECT_FALSE(MainLog().contains("Block data: 34 succesfully send"));
}

TEST_F(UsbJob, CancelStopsBeforeTheNextPacketStoresNothingAndKeepsTheLink)
{
    // 72 000 bytes in packets of 2048, taken by the printer at 960 bytes a second: the cancel comes
    // while packets are still to go.
    Printer printer;
    // 1500 rows of 48 bytes. At 960 bytes a second they take 75 seconds, and one packet a little
    // over two, which leaves time to cancel between packets.
    printer.overrides = {{"DotY", "1500"}};
    printer.throttle = true;
    Start("BRIX744", Road::Usb, printer);
    AnswerChooseLogo(1);
    AnswerUsbPrinter();
    Mark();
    // Started directly instead of through Run, because the test has to act while the worker is
    // still sending.
    m_view->Sender().OnProgramLogo();
    // Both conditions are needed: a step shows that packets are moving, and the window must exist
    // because the next line calls it.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_view->m_progressSteps >= 1 && m_view->Sender().m_pProgressDialog; }, 60000));
    m_view->Sender().m_pProgressDialog->Cancel();
    ASSERT_TRUE(testing_support::PumpUntil([&] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    testing_support::Pump(20);

    const QRegularExpression stop("SendDataToGeneric\\(\\)\\] Process send data stopped by user at: (\\d+)");
    const auto match = stop.match(MainLog());
    ASSERT_TRUE(match.hasMatch()) << MainLog().toStdString();
    // The number logged is that of the packet not sent. Counted from 0 it is also the number of
    // packets that did go out: stopped at 3, packets 0 to 2 were sent, 3 x 2048 = 6144 bytes.
    const int at = match.captured(1).toInt();
    EXPECT_LT(at, 35);
    EXPECT_FALSE(MainLog().contains(QString("Block data: %1 succesfully send").arg(at)));
    // The packets before it went out whole, and nothing after them: no store command.
    EXPECT_EQ(m_view->Sender().m_nJobBytesSent, qint64(at) * 2048);
    EXPECT_FALSE(MainLog().contains("CmdRAMFlash"));
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_TURN_OFF_ON), kSendCaption, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_NE(m_view->Link().m_pUsbPrn, nullptr);
    EXPECT_TRUE(m_view->Sender().WasJobCancelled());
}

} // namespace
