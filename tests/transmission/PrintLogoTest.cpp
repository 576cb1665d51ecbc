// SPDX-License-Identifier: Apache-2.0
// Print Logo on each port, end to end: the stored logo chosen, its configured print command, the
// feeds and the cut, and the ticket the printer prints from its flash.

#include "PortJobFixture.h"

#include "dialogs/SubLogosDlg.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"

#include <vector>

namespace {

// Drives the Print Logo command of the view's sender against an emulated printer and checks both
// the command bytes that arrive and the raster that ends up on the ticket. A test starts a model
// on a port, queues one answer for each window the command will open, in the order they open, and
// then calls Print. The output arrives later, so the tests wait for the last expected command or
// for the ticket count before they compare. Tests that loop over rows call TearDown before each
// Start, so that a row does not inherit the port, boxes or tickets of the one before.
class PrintLogo : public PortJobFixture {
protected:
    void Print()
    {
        // The short pump lets work posted by the command run before the test looks at boxes and
        // flags. It does not promise finished output: a test that compares printed data waits for
        // it separately.
        Mark();
        m_view->Sender().OnPrintLogo();
        testing_support::Pump(20);
    }

    // The answer runs after this returns: it keeps its own copy of the numbers (an initializer
    // list's array dies with the call).
    void AnswerSubLogos(std::initializer_list<int> numbers)
    {
        m_ui->QueueDialogAnswer([ticked = std::vector<int>(numbers)](CDialog& d) {
            // The cast is checked because the queued answer goes to whatever window opens next. A
            // wrong window is reported by its title and cancelled. EXPECT is used since ASSERT
            // returns without a value, which a lambda returning a button code cannot do.
            auto* sub = dynamic_cast<CSubLogosDlg*>(&d);
            EXPECT_NE(sub, nullptr) << "answered " << d.GetTitle().ToStdString();
            if (!sub)
                return IDCANCEL;
            // Choice 1 prints single sub-logos, while 0 prints the whole logo. All four ticks are
            // cleared first, so the result depends on the given numbers alone.
            sub->m_nChoice = 1;
            for (int k = 0; k < 4; ++k)
                sub->m_bSub[k] = FALSE;
            // Numbers count from 1 and the ticks from 0, so {1, 3} sets elements 0 and 2. A number
            // outside 1 to 4 must not be passed, as nothing here checks it.
            for (int k : ticked)
                sub->m_bSub[k - 1] = TRUE;
            return IDOK;
        });
    }

    // Rows first to last of slot's stored raster.
    QByteArray SlotRows(int slot, int first, int last) const
    {
        // Eight dots make a byte, so 576 dots give rows of 72 bytes. Row last is not included:
        // rows 0 to 50 are 3600 bytes from the start of the slot.
        const int rowBytes = int(m_doc->m_dwDotX / 8);
        return SlotRaster(slot, int(m_doc->m_dwDotX), int(m_doc->m_dwDotY)).mid(first * rowBytes, (last - first) * rowBytes);
    }
};

TEST_F(PrintLogo, LogoThreeIsPrintedFromFlashOnEachPort)
{
    struct Row {
        const char* model;
        Road road;
        std::map<QByteArray, QByteArray> overrides;
        QStringList sequence;
        int boxes; // the select-line warning on the parallel port
    };
    // The two-step form: the first command carries the logo number, 3, in its last byte, and the
    // second prints what was recalled. The direct form does both with the one command CmdPrtLogo3.
    const QStringList recall{"CmdFlashRAM: 1C 72 03", "CmdPrtRAM: 1D 2F 00"};
    const QString cut = "Ctotcut: 1D 56 00";
    // The form depends on the port as well as the model: MUX64 recalls and then prints on the
    // parallel port but prints directly on USB. BRIX744 gets the direct form here with
    // PrnLogoFlash set to 1. The feed count also varies, 18 for RV7314 against 6 for the others.
    const std::vector<Row> rows{
        {"ZT544", Road::Serial, {}, recall + Feeds(6) + QStringList{cut}, 0},
        {"RV7314", Road::Serial, {}, QStringList{"CmdPrtLogo3: 1C 70 03 00"} + Feeds(18) + QStringList{cut}, 0},
        {"MUX64", Road::Parallel, {}, recall + Feeds(6) + QStringList{cut}, 1},
        {"BRIX744", Road::Parallel, {{"PrnLogoFlash", "1"}}, QStringList{"CmdPrtLogo3: 1C 70 03 00"} + Feeds(6) + QStringList{cut}, 0},
        {"MUX64", Road::Usb, {}, QStringList{"CmdPrtLogo3: 1C 70 03 00"} + Feeds(6) + QStringList{cut}, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << r.model << " on " << RoadName(r.road));
        TearDown();
        Printer printer;
        printer.overrides = r.overrides;
        printer.storedSlots = {1, 2, 3};
        Start(r.model, r.road, printer);
        AnswerChooseLogo(3);
        // Only the USB road opens a printer choice, and it comes after the logo choice, so its
        // answer is queued second.
        if (r.road == Road::Usb)
            AnswerUsbPrinter();
        Print();
        // The cut ends every sequence in the table, so once it has arrived the received list is
        // complete and can be compared whole.
        ASSERT_TRUE(WaitForPrinter(cut));
        EXPECT_EQ(Received().join(" | ").toStdString(), r.sequence.join(" | ").toStdString());
        EXPECT_EQ(m_ui->Boxes().size(), size_t(r.boxes));
        // The select-line warning does not stop the job: this row still expects the full sequence,
        // the status text and the ticket.
        if (r.boxes)
            ExpectBox(m_ui->Boxes()[0], LoadStringResource(ids::IDS_SELECT_LINE), "Emblazer", MB_ICONEXCLAMATION);
        EXPECT_EQ(m_view->Sender().m_nLogoNumber, 3);
        // The success is told in the status bar, with the port it went to.
        EXPECT_EQ(m_view->Sender().GetStatusMessage().ToStdString(),
                  r.road == Road::Serial ? "Logo printed on COM9" : r.road == Road::Usb ? "Logo printed on USB1" : "Logo printed on LPT1");
        ASSERT_TRUE(testing_support::PumpUntil([this] { return TicketCount() == 1; }));
        const int dotY = int(m_doc->m_dwDotY);
        // The ticket goes on after the logo with the fed paper, so only its first dotY rows are
        // compared. A ticket that is too short fails as well, because left then returns fewer
        // bytes.
        EXPECT_EQ(TicketRows(0).left(SlotRows(3, 0, dotY).size()), SlotRows(3, 0, dotY));
        // The serial and parallel ports are closed after the command; the USB link stays.
        EXPECT_EQ(m_view->Link().m_pSerialPrn, nullptr);
        EXPECT_EQ(m_view->Link().m_pParallelPrn, nullptr);
        EXPECT_EQ(m_view->Link().m_pUsbPrn != nullptr, r.road == Road::Usb);
        EXPECT_EQ(m_runner->IsLineOpenByProgram(), r.road == Road::Usb);
    }
}

TEST_F(PrintLogo, FiscalModelPrintsTheTickedSubLogosThenCutsWithoutFeeds)
{
    Printer printer;
    printer.storedSlots = {1, 2};
    Start("TOLVAN6", Road::Serial, printer);
    AnswerChooseLogo(2);
    AnswerSubLogos({1, 3});
    Print();
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    // The last byte is the sub-logo number as an ASCII digit, 31 for 1 and 33 for 3. The cut
    // follows at once, with no feed between.
    EXPECT_EQ(Received(), QStringList({"CmdPrtLogo0201: 1C 70 02 31", "CmdPrtLogo0203: 1C 70 02 33", "Ctotcut: 1D 56 00"}));
    // Sub-logo k sets bit k - 1, so 1 and 3 give 0x01 + 0x04 = 0x05.
    EXPECT_EQ(m_view->Sender().m_nSubLogoBits, 0x05);
    ASSERT_TRUE(testing_support::PumpUntil([this] { return TicketCount() == 1; }));
    // The first and third quarters of slot 2, one after the other.
    const int quarter = int(m_doc->m_dwDotY) / 4;
    // With 200 rows a quarter is 50, so rows 0 to 49 and 100 to 149 are expected. The whole ticket
    // is compared, since no feed adds rows after the logo.
    EXPECT_EQ(TicketRows(0), SlotRows(2, 0, quarter) + SlotRows(2, 2 * quarter, 3 * quarter));
    EXPECT_TRUE(m_ui->Boxes().empty());
}

TEST_F(PrintLogo, WholeFiscalLogoAndLogoTenUseTheirFormattedKeys)
{
    // Logo 10: the digit form is the character 48 + 10 (':'), the formatted forms "10".
    struct Row {
        const char* model;
        int logo;
        bool whole;
        QString bytes;
    };
    for (const Row& r : {Row{"TOLVAN6", 2, true, "1C 70 02 00"}, Row{"TOLVAN6", 10, true, "1C 70 0A 00"},
                         Row{"RV7314", 10, false, "1C 70 0A 3A"}})
    {
        SCOPED_TRACE(r.bytes.toStdString());
        TearDown();
        Printer printer;
        // The two keys for logo 10 hold different last bytes, 00 and 3A, so the bytes received
        // tell which key the program looked up.
        printer.overrides = {{"NLoghi", "10"}, {"CmdPrtLogo10", "1C 70 0A 00"}, {"CmdPrtLogo:", "1C 70 0A 3A"}};
        Start(r.model, Road::Serial, printer);
        AnswerChooseLogo(r.logo);
        if (r.whole)
            m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CSubLogosDlg&>(d).m_nChoice = 0; });
        Print();
        ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
        // Only the bytes after the key name are compared. If nothing arrived, value(0) is an empty
        // string and the check fails without an out-of-range access.
        EXPECT_EQ(Received().value(0).section(": ", 1), r.bytes);
    }
}

TEST_F(PrintLogo, NoCutModelsFeedInsteadAndFivaUsbOnlyFeeds)
{
    struct Row {
        const char* model;
        QStringList after;
    };
    for (const Row& r : {Row{"FIVAUSB", Feeds(6)}, Row{"DYN7364", Feeds(30)}})
    {
        SCOPED_TRACE(r.model);
        TearDown();
        Printer printer;
        printer.overrides = {{"PrnLogoFlash", "1"}};
        printer.storedSlots = {1};
        Start(r.model, Road::Serial, printer);
        AnswerChooseLogo(1);
        Print();
        const QStringList expected = QStringList{"CmdPrtLogo1: 1C 70 01 00"} + r.after;
        // These models send no cut to wait for, so the wait counts commands: 7 for FIVAUSB and 31
        // for DYN7364. Using >= lets a surplus command end the wait and fail in the comparison
        // below.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return Received().size() >= expected.size(); }, 60000));
        EXPECT_EQ(Received(), expected);
        EXPECT_EQ(m_runner->IsLineOpenByProgram(), false);
        EXPECT_TRUE(m_ui->Boxes().empty());
    }
}

TEST_F(PrintLogo, UsbModelOutsideThePrintSetIsCheckedAndSentNothing)
{
    Printer printer;
    Start("ZT544", Road::Usb, printer);
    AnswerChooseLogo(1);
    AnswerUsbPrinter();
    Print();
    EXPECT_TRUE(Received().isEmpty());
    QStringList queries;
    m_runner->WithEngine([&](sim::SimEngine& e) { queries = e.LogLines(); });
    // The emulator's log also holds queries, which Received leaves out. The identification query
    // in it shows that the printer was reached and the job stopped before any print command.
    EXPECT_TRUE(queries.contains("ident: 1D 49 01"));
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    EXPECT_EQ(m_ui->Boxes()[0].caption.ToStdString(), "Error");
    EXPECT_EQ(m_ui->Boxes()[0].text.ToStdString(),
              "The logo was not printed.\nThe printer ZT544 prints no stored logo on a USB port: nothing sent");
}

TEST_F(PrintLogo, AfterATestThePrinterIsFoundAtTheSpeedTheJobLeftIt)
{
    // The Test sets 115 200 baud and leaves it; the print looks for the printer before asking it.
    Printer printer;
    printer.storedSlots = {2};
    Start("ZT544", Road::Serial, printer);
    Run(false);
    // The first job must end before the print starts, or the two would share the line.
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    AnswerChooseLogo(2);
    Print();
    ASSERT_TRUE(WaitForPrinter("Ctotcut: 1D 56 00"));
    // The filter drops the feeds and the cut, leaving the recall and print commands for logo 2.
    EXPECT_EQ(Received().filter("Cmd"), QStringList({"CmdFlashRAM: 1C 72 02", "CmdPrtRAM: 1D 2F 00"}));
    EXPECT_TRUE(m_ui->Boxes().empty());
    // The test's own ticket is number 0, so the stored logo is on ticket 1.
    ASSERT_TRUE(testing_support::PumpUntil([this] { return TicketCount() == 2; }));
    const int dotY = int(m_doc->m_dwDotY);
    EXPECT_EQ(TicketRows(1).left(SlotRows(2, 0, dotY).size()), SlotRows(2, 0, dotY));
}

TEST_F(PrintLogo, SilentSerialPrinterIsNamedOnceAndThePortClosed)
{
    Printer printer;
    printer.silent = true;
    Start("ZT544", Road::Serial, printer);
    AnswerChooseLogo(1);
    Print();
    EXPECT_TRUE(Received().isEmpty());
    ASSERT_EQ(m_ui->Boxes().size(), 1u);
    ExpectBox(m_ui->Boxes()[0], "The logo was not printed.\nThe printer does not answer the status query", "Error",
              MB_ICONSTOP);
    // The status bar carries the success text only, so a failed print leaves it empty and is told
    // in the box.
    EXPECT_TRUE(m_view->Sender().GetStatusMessage().IsEmpty());
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    EXPECT_EQ(m_view->Link().m_pSerialPrn, nullptr);
}

TEST_F(PrintLogo, CancelledChoiceSendsNothing)
{
    Start("TOLVAN6", Road::Serial);
    m_ui->QueueDialogAnswer(IDCANCEL);
    Print();
    AnswerChooseLogo(1);
    m_ui->QueueDialogAnswer(IDCANCEL); // the sub-logos
    Print();
    EXPECT_EQ(m_ui->Records(UiRecord::Kind::Modal).size(), 2u);
    EXPECT_TRUE(m_ui->Boxes().empty());
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    // The full log is read rather than Received, so a status or identification query sent before
    // the cancel would be noticed too.
    QStringList all;
    m_runner->WithEngine([&](sim::SimEngine& e) { all = e.LogLines(); });
    EXPECT_TRUE(all.isEmpty());
}

TEST_F(PrintLogo, TheInitialisationNoticeIsTheDeviceNoticeForAJuv92)
{
    struct Row {
        const char* model;
        const char* notice;
    };
    for (const Row& r : {Row{"JUV92", "Device initialisation"}, Row{"ZT544", "Printer initialisation"}})
    {
        SCOPED_TRACE(r.model);
        TearDown();
        Start(r.model, Road::Serial);
        m_view->Link().m_bShowInitDialog = TRUE;
        AnswerChooseLogo(1);
        m_ui->QueueDialogAnswer(IDCANCEL); // the notice: nothing is opened
        Print();
        const auto windows = m_ui->Records(UiRecord::Kind::Modal);
        // Window 0 is the logo choice and window 1 the notice. The notice comes before the port is
        // opened, so cancelling it leaves the line closed and shows no box.
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_EQ(windows[1].caption.ToStdString(), r.notice);
        EXPECT_TRUE(m_ui->Boxes().empty());
        EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    }
}

} // namespace
