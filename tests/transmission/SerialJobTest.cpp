// SPDX-License-Identifier: Apache-2.0
// Test Logo and Program Logo on a serial printer, end to end: the real document, view and job,
// the real serial library on a pseudo-terminal, the printer emulator at the other end, and the
// scripted user-interface double answering every box and window.

#include "PortJobFixture.h"
#include "dialogs/BaudRateDlg.h"
#include "libs/dialogs/DialogInit.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "libs/ports/SerialPort.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <QDir>
#include <QRegularExpression>
#include <gmock/gmock.h>

#include <functional>
#include <future>

using testing_support::PumpUntil;

namespace {

// A logo of the printer's size with a black band, so that the raster is not all white.
bool BandDot(int x, int y)
{
    return y >= 20 && y < 60 && x >= 40 && x < 300;
}

class SerialJob : public PortJobFixture {
protected:
    // The printer on COM9; COM8 is mapped to a device that is not there (an adapter unplugged).
    void Start(const char* model, Printer printer = Printer())
    {
        printer.unpluggedPort = "COM8";
        printer.dot = BandDot;
        PortJobFixture::Start(model, Road::Serial, printer);
    }

    std::vector<UiRecord> Boxes() { return m_ui->Boxes(); }

    QStringList LogLines()
    {
        QStringList lines;
        m_runner->WithEngine([&](sim::SimEngine& e) { lines = e.LogLines(); });
        return lines;
    }

    // The program's end of the line is open, as the printer's side sees it.
    bool LineOpen() { return m_runner->IsLineOpenByProgram(); }

    // Shows the printer initialisation window for the next job and holds the worker in it until
    // the returned function is called; `then` answers the window.
    std::function<void()> HoldInTheInitWindow(std::future<void>& shown, int answer = IDOK)
    {
        m_view->Link().m_bShowInitDialog = TRUE;
        auto shownPromise = std::make_shared<std::promise<void>>();
        auto release = std::make_shared<std::promise<void>>();
        shown = shownPromise->get_future();
        auto released = std::make_shared<std::shared_future<void>>(release->get_future().share());
        m_ui->QueueDialogAnswer([shownPromise, released, answer](CDialog&) {
            shownPromise->set_value();
            released->wait();
            return answer;
        });
        return [release] { release->set_value(); };
    }

    static QStringList PrintSequence()
    {
        QStringList s{"CmdPrtRAM: 1D 2F 00"};
        for (int i = 0; i < 6; ++i)
            s << "LF: 0A";
        s << "Ctotcut: 1D 56 00";
        return s;
    }
};

const CString kProgrammed = "Logo successfully programmed to printer.";
const CString kSendCaption = "Send logo to printer";

QString RasterLine(const CEmblazerDoc& doc)
{
    return QString("raster %1 bytes").arg(doc.m_dwDotX * doc.m_dwDotY / 8);
}

TEST_F(SerialJob, TestSendsTheLogoThenTestAgainOnlyPrintsTheRamLogo)
{
    Start("ZT544");
    Run(false);
    EXPECT_EQ(Received(), QStringList({"CmdTxLogo: 1D 2A 48 0F", RasterLine(*m_doc)}) + PrintSequence());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(m_view->Sender().GetStatusMessage().ToStdString(), "Logo printed on COM9");
    EXPECT_TRUE(m_view->Sender().m_bPrinterLogoCurrent);
    // The wait window of the line check, then the progress window of the transfer.
    const auto windows = m_ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].style, 2003u);
    EXPECT_EQ(windows[0].text.ToStdString(), "Looking for the printer on COM9...");
    EXPECT_EQ(windows[1].caption.ToStdString(), "Send logo to printer");
    EXPECT_EQ(windows[1].style, 2002u);
    m_runner->WithEngine([this](sim::SimEngine& e) {
        ASSERT_EQ(e.Tickets().size(), 1);
        const QImage ticket(e.Tickets().front());
        ASSERT_EQ(ticket.width(), 576);
        ASSERT_GE(ticket.height(), int(m_doc->m_dwDotY));
        // The ticket starts with the logo, dot for dot.
        const QImage* logo = m_doc->m_bitmap.GetImage();
        int differing = 0;
        for (int y = 0; y < int(m_doc->m_dwDotY); ++y)
            for (int x = 0; x < int(m_doc->m_dwDotX); ++x)
                differing += (qGray(ticket.pixel(x, y)) < 128) != (qGray(logo->pixel(x, y)) < 128);
        EXPECT_EQ(differing, 0);
    });

    Run(false);
    EXPECT_EQ(Received(), PrintSequence());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(m_ui->Records(UiRecord::Kind::ModelessOpen).empty()); // nothing to send, no progress

    // Program after the Test stores the RAM logo: only the store command, the reset wait and the box.
    Run(true, 3);
    EXPECT_EQ(Received(), QStringList({"CmdRAMFlash: 1C 71 03", "flash slot 3 written (1 writes), busy for 50 ms"}));
    const auto holds = m_ui->Records(UiRecord::Kind::Hold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].milliseconds, 8000u);
    const auto waits = m_ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].caption.ToStdString(), "Please wait...");
    EXPECT_EQ(waits[0].text.ToStdString(), "Wait a moment, until printer reset is completed!");
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_EQ(m_view->Sender().GetStatusMessage().ToStdString(), "Logo printed on COM9"); // a store prints nothing
    EXPECT_FALSE(m_view->Sender().m_bPrinterLogoCurrent);
    EXPECT_EQ(m_view->Sender().m_nLogoNumber, 3);
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.WriteCount(3), 1); });
}

TEST_F(SerialJob, AnEditAfterOrDuringATestSendsTheWholeLogoAgain)
{
    for (const bool during : {false, true})
    {
        SCOPED_TRACE(during ? "edit during the Test" : "edit after the Test");
        TearDown();
        Start("ZT544");
        // An edit as the editor makes it: dots on the logo surface, the document marked modified.
        auto edit = [this] {
            m_view->m_dcLogo.SetPixel(0, 0, RGB(0, 0, 0));
            m_doc->SetModifiedFlag();
        };
        if (during)
        {
            m_view->Sender().OnTestLogo();
            // The job has captured the logo once it begins to send it.
            ASSERT_TRUE(PumpUntil([this] { return MainLog().contains("Begin send logo to printer"); }, 60000));
            edit();
            ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
        }
        else
        {
            Run(false);
            ASSERT_TRUE(m_view->Sender().m_bPrinterLogoCurrent);
            edit();
        }
        Run(false);
        // The job ends once its bytes are in the line; the printer may still be reading them.
        const QString cut = PrintSequence().constLast();
        ASSERT_TRUE(PumpUntil([&] { return Received().contains(cut); }, 10000));
        const QStringList got = Received();
        ASSERT_GE(got.size(), 2);
        EXPECT_EQ(got[0], "CmdTxLogo: 1D 2A 48 0F");
        EXPECT_EQ(got[1], RasterLine(*m_doc));
        QByteArray ram;
        m_runner->WithEngine([&](sim::SimEngine& e) { ram = e.Ram(); });
        ASSERT_EQ(ram.size(), 576 * 120 / 8);
        EXPECT_EQ(BYTE(ram[0]) & 0x80, 0x80); // the new dot, printed

        // With nothing edited since, the next Test prints the RAM logo.
        Run(false);
        ASSERT_TRUE(PumpUntil([&] { return Received().contains(cut); }, 10000));
        EXPECT_EQ(Received(), PrintSequence());
    }
}

TEST_F(SerialJob, FlashDirectModelStoresWithTheNumberedTransfer)
{
    Start("DOMB7314");
    Run(true, 2);
    const QStringList got = Received();
    EXPECT_EQ(got.mid(0, 2), QStringList({"CmdTxLogo2: 1C 67 02 48 18", RasterLine(*m_doc)}));
    EXPECT_FALSE(got.join('\n').contains("CmdRAMFlash"));
    EXPECT_TRUE(m_view->Sender().m_bSkipRamFlashCmd);
    const auto holds = m_ui->Records(UiRecord::Kind::Hold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].milliseconds, 8000u);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.WriteCount(2), 1); });
}

TEST_F(SerialJob, FlashDirectPrinterThatLosesPowerOnTheLastByteIsNoSuccess)
{
    Printer line;
    line.emulator = [](sim::SimOptions& o) { o.powerLossRasterLeft = 1; };
    Start("DOMB7314", line);
    Run(true, 2);
    // The power goes as the last data byte arrives: the write of the last packet fails if the line
    // hangs up while it drains, else the check after the reset wait finds the line gone. Either is
    // the one error box of a failed send, and neither claims the logo stored.
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string lostAfter = "The logo was not sent to the printer.\nThe line to the printer was lost after the "
                                  "transfer: the logo may not be stored";
    const std::string sendError = LoadStringResource(ids::IDS_SEND_LOGO_ERROR).ToStdString();
    EXPECT_THAT(Boxes()[0].text.ToStdString(), testing::AnyOf(lostAfter, sendError));
    EXPECT_EQ(Boxes()[0].caption.ToStdString(), "Error");
    EXPECT_EQ(Boxes()[0].Icon(), UINT(MB_ICONSTOP));
    EXPECT_TRUE(Received().contains("power lost with 1 raster bytes to come"));
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_TRUE(e.Flash(2).isEmpty()); });
    EXPECT_FALSE(LineOpen());
}

TEST_F(SerialJob, APrinterLostDuringItsResetWaitIsNoSuccess)
{
    // A plain store, a RAM-flash model's and a flash-direct model's: the power goes while the
    // program waits for the printer's reset.
    for (const char* model : {"ZT544", "BRIX744", "DOMB7314"})
    {
        SCOPED_TRACE(model);
        TearDown();
        Start(model);
        m_ui->QueueHoldAction([this] { m_runner->PowerLoss(); });
        Run(true, 1);
        ASSERT_EQ(m_ui->Records(UiRecord::Kind::Hold).size(), 1u);
        ASSERT_EQ(Boxes().size(), 1u);
        ExpectBox(Boxes()[0],
                  "The logo was not sent to the printer.\nThe line to the printer was lost after the transfer: the "
                  "logo may not be stored",
                  "Error", MB_ICONSTOP);
        EXPECT_FALSE(LineOpen());
    }
}

TEST_F(SerialJob, APrinterLeftFastIsSearchedFromTheHighSpeedsForRv7364zOnly)
{
    struct Case {
        const char* model;
        std::vector<int> tried; // the speeds the program's line took before the printer's own
    };
    const Case cases[] = {{"RV7364Z", {9600}}, {"RV7314Z", {9600, 19200, 38400, 57600}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        TearDown();
        Printer line;
        line.baud = 115200; // where a previous job left it
        Start(c.model, line);
        Run(true, 1);
        ASSERT_EQ(Boxes().size(), 1u);
        ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
        // The port's log names each speed that brought no answer. (The printer's side cannot tell:
        // it sees the speed a query was sent at only if it reads the query before the next change.)
        std::vector<int> tried;
        static const QRegularExpression silent("\\] no printer code at (\\d+)$");
        QString portLog = QString::fromUtf8(testing_support::ReadFile(m_dir.filePath("logobmp.log")));
        portLog = portLog.mid(portLog.lastIndexOf("=== log opened")); // this job's run only
        for (const QString& line : portLog.split('\n'))
            if (const auto m = silent.match(line); m.hasMatch())
                tried.push_back(m.captured(1).toInt());
        EXPECT_EQ(tried, c.tried);
        EXPECT_TRUE(portLog.contains("printer code 5") && portLog.contains(" found at 115200"));
    }
}

TEST_F(SerialJob, BitmapFileModelSendsHeaderAndRowsAndReportsOnce)
{
    Start("RV7314Z");
    Run(true, 1);
    const QStringList got = Received();
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(got[0], "CmdTxLogo1: 1C 67 01 48 1D");
    EXPECT_EQ(got[1], "bitmap header 62 bytes");
    EXPECT_FALSE(got.join('\n').contains("CmdRAMFlash"));
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Hold).empty());
    QByteArray stored;
    m_runner->WithEngine([&](sim::SimEngine& e) { stored = e.Flash(1); });
    ASSERT_EQ(stored.size(), 576 * 232 / 8);
    // Uncomplemented rows with a header: the emulator reads them back into the printer's dots.
    EXPECT_EQ(BYTE(stored[20 * 72 + 5]), 0xFF);
    EXPECT_EQ(BYTE(stored[0]), 0x00);
}

TEST_F(SerialJob, AcknowledgedStoreSendsThreeBytesThenTheLineGoesBackTo9600)
{
    struct Row {
        bool refused;
        CString box;
        UINT icon;
    };
    const Row rows[] = {
        {false, kProgrammed, MB_ICONINFORMATION},
        {true, "Logo not successfully programmed to printer", MB_ICONEXCLAMATION},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.refused ? "refused" : "accepted");
        TearDown();
        Printer line;
        line.refuseStore = r.refused;
        Start("PELTOGUX", line);
        Run(true, 2);
        EXPECT_TRUE(m_view->Link().m_bFlashAck);
        const QStringList got = Received();
        ASSERT_GE(got.size(), 3);
        EXPECT_EQ(got[0], "CmdTxLogo: 1D 2A 68 1E");
        EXPECT_EQ(got[2], "CmdRAMFlash: 1C 71 02");
        ASSERT_EQ(Boxes().size(), 1u);
        ExpectBox(Boxes()[0], r.box, kSendCaption, r.icon);
        EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Hold).empty()); // no reset wait in this variant
        m_runner->WithEngine([&](sim::SimEngine& e) {
            EXPECT_EQ(e.WriteCount(2), r.refused ? 0 : 1);
            // The printer answered the store, so it takes the speed change that follows at once.
            const QStringList speeds = e.LogLines().filter("line speed now");
            ASSERT_FALSE(speeds.isEmpty());
            EXPECT_EQ(speeds.last(), "line speed now 9600");
        });
        EXPECT_FALSE(MainLog().contains("Set com port baud rate NOT passed"));
        // The complete transfer left the RAM logo current; only an accepted store changes that.
        EXPECT_EQ(m_view->Sender().m_bPrinterLogoCurrent, r.refused);
        EXPECT_EQ(MainLog().contains("Error detected during TestOrProgRamLogo() phase"), r.refused);
        EXPECT_FALSE(LineOpen());
    }
}

TEST_F(SerialJob, FiscalModelWithItsSpeedWindowCancelledSendsNothing)
{
    Start("NOV");
    m_ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CChooseLogoDlg&>(d).m_nSelected = 0; });
    m_ui->QueueDialogAnswer(IDCANCEL);
    Run(true);
    const auto dialogs = m_ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].caption.ToStdString(), "Select BaudRate...");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));
    EXPECT_FALSE(LineOpen());
}

TEST_F(SerialJob, AFailureThatShowedNothingTellsTheUserOnceInTheWordsOfItsLogLine)
{
    struct Row {
        const char* what;
        const char* model;
        Printer line;
        const char* port;
        bool program;
        const char* reason; // the log line, as the user reads it
    };
    Printer silent;
    silent.silent = true;
    Printer foreign; // GF969's code, which detection knows; the document is for a ZT544
    foreign.code = 0x30;
    Printer noRelease;
    noRelease.silentRelease = true;
    Printer fourByteStore;
    fourByteStore.overrides = {{"CmdRAMFlash", "1C 71 01 00"}};
    const Row rows[] = {
        {"silent printer", "ZT544", silent, "COM9", false, "Autodetect BaudRate NOT passed"},
        // A warning before the work is no word on how the job ended.
        {"silent printer after the paper-size warning", "PELTO", silent, "COM9", false, "Autodetect BaudRate NOT passed"},
        {"port without a device", "ZT544", Printer(), "COM8", false, "The serial port COM8 could not be opened: its device "},
        {"logo without a printer", "ZT544", Printer(), "Comunication port not init", false,
         "No printer is connected to this logo: connect to the printer first"},
        {"foreign printer", "ZT544", foreign, "COM9", false, "The printer is not the logo's printer: its model code is 48"},
        {"release not read", "OWS64", noRelease, "COM9", true,
         "The printer did not answer: its firmware release could not be read"},
        {"acknowledged store of four bytes", "PELTOGUX", fourByteStore, "COM9", true,
         "CmdRAMFlash has 4 bytes: the acknowledged store takes exactly 3"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        TearDown();
        Start(r.model, r.line);
        m_doc->m_strPortStatus = r.port;
        Run(r.program, r.program ? 1 : 0);
        const bool warned = QString(r.model) == "PELTO";
        ASSERT_EQ(Boxes().size(), warned ? 2u : 1u);
        if (warned)
        {
            EXPECT_TRUE(Boxes().front().text.ToQString().startsWith("Warning!\nIf your PELTO"));
        }
        const UiRecord failure = Boxes().back();
        const QString text = failure.text.ToQString();
        const QString head = "The logo was not sent to the printer.\n";
        ASSERT_TRUE(text.startsWith(head)) << text.toStdString();
        const QString reason = text.mid(head.size());
        EXPECT_TRUE(reason.startsWith(r.reason)) << reason.toStdString();
        EXPECT_TRUE(MainLog().contains(reason));
        EXPECT_EQ(failure.caption.ToStdString(), "Error");
        EXPECT_EQ(failure.Icon(), UINT(MB_ICONSTOP));
        EXPECT_FALSE(Received().join('\n').contains("CmdPrtRAM"));
        EXPECT_FALSE(LineOpen());
    }
}

TEST_F(SerialJob, APrintCommandThatFailsAfterTheTransferShowsTheSendError)
{
    // Without its cut the print command cannot be completed once the logo is in the printer's RAM.
    Printer line;
    line.overrides = {{"Ctotcut", ""}};
    Start("ZT544", line);
    Run(false);
    EXPECT_EQ(Received().value(1), RasterLine(*m_doc));
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], LoadStringResource(ids::IDS_SEND_LOGO_ERROR), "Error", MB_ICONSTOP);
    EXPECT_FALSE(LineOpen());
}

TEST_F(SerialJob, FirmwareGateRefusesReleaseBelowTheMinimum)
{
    Printer line;
    line.release = "0.39";
    Start("OWS64", line);
    Run(true, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], "Incompatible Firmware Release, upgrade required ", "error", MB_ICONSTOP);
    EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));
}

TEST_F(SerialJob, FirmwareGatePassesTheMinimumRelease)
{
    Printer line;
    line.release = "0.40";
    Start("OWS64", line);
    Run(true, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_EQ(Received().value(0), "CmdTxLogo1: 1C 67 01 48 1B");
}

TEST_F(SerialJob, Juv92KeepsTheSpeedBelowRelease180AndRefusesAnInvalidRelease)
{
    struct Row {
        const char* release;
        bool faster;
        bool refused;
    };
    for (const Row& r : {Row{"1.79", false, false}, Row{"1.80", true, false}, Row{"1.8.0", false, true}})
    {
        SCOPED_TRACE(r.release);
        TearDown();
        Printer line;
        line.juvRelease = r.release;
        Start("JUV92", line);
        Run(false);
        const QString got = Received().join('\n');
        QStringList speeds;
        m_runner->WithEngine([&](sim::SimEngine& e) { speeds = e.LogLines().filter("line speed now"); });
        EXPECT_TRUE(m_view->Link().m_bJuv92);
        EXPECT_EQ(speeds.contains("line speed now 38400"), r.faster);
        if (r.refused)
        {
            ASSERT_EQ(Boxes().size(), 1u);
            ExpectBox(Boxes()[0], "No valid release for Juv92.", "Error", MB_ICONSTOP);
            EXPECT_FALSE(got.contains("CmdTxLogo"));
        }
        else
        {
            EXPECT_TRUE(Boxes().empty());
            EXPECT_TRUE(got.contains("CmdPrtRAM"));
        }
    }
}

TEST_F(SerialJob, CancelLetsThePacketInFlightFinishAndStopsBeforeTheNextWithoutErrorBox)
{
    Printer line;
    line.baud = 115200;
    line.throttle = true;
    line.overrides = {{"DotY", "2400"}, {"BaudRate", "115200"}}; // 84 whole packets and a rest
    Start("GF969", line);
    Mark();
    m_view->Sender().OnTestLogo();
    // Past the kernel's buffer, each packet waits for the line: cancel while one is in flight.
    ASSERT_TRUE(PumpUntil([this] { return MainLog().contains("Block data: 40 succesfully send"); }, 60000));
    ASSERT_NE(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog->GetMax(), 85);
    m_view->Sender().m_pProgressDialog->Cancel();
    ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    testing_support::Pump(50);
    const QString log = MainLog();
    const QRegularExpression stop("Process send data stopped by user at: (\\d+)-esimo data packet");
    const auto match = stop.match(log);
    ASSERT_TRUE(match.hasMatch());
    const int at = match.captured(1).toInt();
    EXPECT_GE(at, 41);
    EXPECT_LT(at, 84);
    EXPECT_TRUE(log.contains(QString("Block data: %1 succesfully send").arg(at - 1)));
    EXPECT_FALSE(log.contains(QString("Block data: %1 succesfully send").arg(at)));
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], "Remember that You MUST turn off and turn on your printer before using.", kSendCaption,
              MB_ICONEXCLAMATION);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_FALSE(m_view->Sender().m_bPrinterLogoCurrent);
    EXPECT_FALSE(Received().join('\n').contains("CmdPrtRAM"));
}

TEST_F(SerialJob, CancelBeforeTheOnlyPacketStopsTheJobBeforeThePrintCommand)
{
    // A logo shorter than one packet: the transfer is a single rest packet.
    Printer line;
    line.overrides = {{"DotY", "16"}};
    Start("ZT544", line);
    std::future<void> shown;
    auto release = HoldInTheInitWindow(shown);
    Mark();
    m_view->Sender().OnTestLogo();
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // The user cancels while the job is on its way to the transfer.
    m_view->WindowProc(WM_PROGRESS_CANCEL, 0, 0);
    release();
    ASSERT_TRUE(PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 60000));
    testing_support::Pump(50);
    EXPECT_TRUE(MainLog().contains("Process send data stopped by user at: 0-esimo data packet"));
    const QString got = Received().join('\n');
    EXPECT_FALSE(got.contains("raster")) << got.toStdString();
    EXPECT_FALSE(got.contains("CmdPrtRAM")) << got.toStdString();
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], "Remember that You MUST turn off and turn on your printer before using.", kSendCaption,
              MB_ICONEXCLAMATION);
    EXPECT_FALSE(m_view->Sender().m_bPrinterLogoCurrent);
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_FALSE(LineOpen());
}

TEST_F(SerialJob, CancelInThePrinterInitialisationWindowSendsNothing)
{
    Start("ZT544");
    m_view->Link().m_bShowInitDialog = TRUE; // no answer queued: the window is cancelled
    Run(false);
    const auto windows = m_ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].caption.ToStdString(), "Printer initialisation");
    EXPECT_TRUE(Boxes().empty());
    m_runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.ReceivedBytes(), 0); });
    EXPECT_TRUE(MainLog().contains("Printer initialisation cancelled by user"));
    EXPECT_TRUE(m_view->Link().m_bShowInitDialog);
    EXPECT_FALSE(LineOpen());
}

TEST_F(SerialJob, DoNotShowAgainInTheInitialisationWindowHoldsForTheRunInEveryWindow)
{
    Start("ZT544");
    auto initWindows = [this] {
        int n = 0;
        for (const UiRecord& r : m_ui->Records(UiRecord::Kind::Modal))
            n += r.caption == "Printer initialisation";
        return n;
    };
    // Cancelled with the box ticked: the choice is not taken.
    m_view->Link().m_bShowInitDialog = TRUE;
    m_ui->QueueDialogAnswer([](CDialog& d) {
        static_cast<CDialogInitBase&>(d).m_bDoNotShowAgain = TRUE;
        return IDCANCEL;
    });
    Run(false);
    EXPECT_EQ(initWindows(), 1);
    EXPECT_TRUE(m_app->m_bShowInitNotice);

    m_ui->QueueDialogAnswer([](CDialog& d) {
        static_cast<CDialogInitBase&>(d).m_bDoNotShowAgain = TRUE;
        return IDOK;
    });
    Run(false);
    EXPECT_EQ(initWindows(), 1);
    EXPECT_EQ(TicketCount(), 1);
    EXPECT_FALSE(m_app->m_bShowInitNotice);

    // Another window of the run shows it no more, for a Test or a Print Logo.
    m_view->OnDestroy();
    m_doc->RemoveView(m_view.get());
    m_view = std::make_unique<RecordingView>();
    m_view->SetDocument(m_doc.get());
    m_view->OnInitialUpdate();
    ASSERT_TRUE(m_view->Link().m_bShowInitDialog);
    Run(false);
    EXPECT_EQ(initWindows(), 0);
    EXPECT_EQ(TicketCount(), 2);
    EXPECT_EQ(m_view->Link().RunInitNotice(false), IDOK);
    EXPECT_EQ(initWindows(), 0);
}

TEST_F(SerialJob, PowerLossMidTransferShowsTheSendErrorAndClosesThePort)
{
    // A logo far longer than the pseudo-terminal buffers, read at line speed: the program is still
    // writing when the power goes, as on a real line, so its write fails.
    Printer line;
    line.baud = 115200;
    line.throttle = true;
    line.powerLossAfter = 5000;
    line.overrides = {{"DotY", "2400"}, {"BaudRate", "115200"}};
    Start("GF969", line);
    Run(false);
    EXPECT_FALSE(MainLog().contains("Block data: 83 succesfully send")); // the transfer never completed
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], LoadStringResource(ids::IDS_SEND_LOGO_ERROR), "Error", MB_ICONSTOP);
    EXPECT_TRUE(m_view->Sender().GetStatusMessage().IsEmpty());
    EXPECT_FALSE(LineOpen());
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    EXPECT_FALSE(m_view->Sender().m_bPrinterLogoCurrent);
}

TEST_F(SerialJob, ClosingTheViewDuringATransferEndsTheJob)
{
    Printer line;
    line.baud = 115200;
    line.throttle = true;
    line.overrides = {{"DotY", "2400"}, {"BaudRate", "115200"}}; // 84 whole packets and a rest
    Start("GF969", line);
    m_view->Sender().OnTestLogo();
    ASSERT_TRUE(PumpUntil([this] { return MainLog().contains("Block data: 35 succesfully send"); }, 60000));
    m_view->OnDestroy();
    EXPECT_FALSE(m_view->Sender().Job().m_bThreadRunning);
    EXPECT_EQ(m_view->Sender().m_pThreadLogo, nullptr);
    EXPECT_FALSE(LineOpen());
    EXPECT_EQ(m_view->Sender().m_pProgressDialog, nullptr);
    const QString log = MainLog();
    EXPECT_TRUE(log.contains("stopped by user"));
    EXPECT_TRUE(log.contains("CEmblazerView::OnKillThread() thread killed !!!!"));
    for (const UiRecord& box : Boxes())
        EXPECT_NE(box.text.ToStdString(), LoadStringResource(ids::IDS_SEND_LOGO_ERROR).ToStdString());
}

TEST_F(SerialJob, StoreOrRecallWithAMissingOrUnusableCommandSendsNothingAndKeepsTheRamLogo)
{
    struct Row {
        const char* key;
        const char* value;
        bool store; // ProgRamLogoToFlash, else PrintFlashLogo
    };
    const Row rows[] = {
        // Longer than the 12-byte command buffer: refused like a missing command, never copied.
        {"CmdFlashRAM", "1C 72 00 00 00 00 00 00 00 00 00 00 00", false},
        {"CmdFlashRAM", "", false},
        {"CmdRAMFlash", "", true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(std::string(r.key) + " = " + r.value);
        TearDown();
        Printer line;
        line.overrides = {{r.key, r.value}};
        Start("ZT544", line);
        Mark();
        m_view->Link().m_pSerialPrn = new CCsGenericPrn;
        ASSERT_EQ(m_view->Link().OpenSerialLink(&m_doc->m_cfgPrn), 1);
        ASSERT_TRUE(LineOpen());
        m_view->Sender().m_bPrinterLogoCurrent = TRUE;
        EXPECT_EQ(r.store ? m_view->Sender().ProgRamLogoToFlash() : m_view->Sender().PrintFlashLogo(), 0);
        EXPECT_TRUE(m_view->Sender().m_bPrinterLogoCurrent);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_TRUE(m_ui->Records(UiRecord::Kind::Hold).empty());
        EXPECT_EQ(m_view->Link().CloseSerialLink(), 1);
        delete m_view->Link().m_pSerialPrn;
        m_view->Link().m_pSerialPrn = nullptr;
        EXPECT_TRUE(Received().isEmpty()) << Received().join('\n').toStdString();
    }
}

TEST_F(SerialJob, ClosingTheViewDuringTheRamLogoPauseSendsNoPrintCommand)
{
    Start("ZT544");
    Run(false);
    ASSERT_TRUE(m_view->Sender().m_bPrinterLogoCurrent);
    Mark();
    m_view->Sender().OnTestLogo(); // the RAM-logo shortcut pauses before it opens the port
    m_view->OnDestroy();
    EXPECT_FALSE(m_view->Sender().Job().m_bThreadRunning);
    EXPECT_FALSE(LineOpen());
    EXPECT_FALSE(Received().join('\n').contains("CmdPrtRAM"));
    EXPECT_TRUE(MainLog().contains("CEmblazerView::OnKillThread() thread killed !!!!"));
}

TEST_F(SerialJob, ClosingTheViewWhileASilentJuv92IsAwaitedEndsTheJobAndClosesTheLine)
{
    Printer line;
    line.silent = true;
    Start("JUV92", line);
    m_view->Sender().OnTestLogo();
    // The status query is out and its reply is awaited for 100 s (the JUV92 reply time-out).
    ASSERT_TRUE(PumpUntil([this] { return m_runner->IsLineOpenByProgram()
                                          && LogLines().contains("status: 10 04 01"); }, 10000));
    m_view->OnDestroy();
    EXPECT_FALSE(m_view->Sender().Job().m_bThreadRunning);
    EXPECT_EQ(m_view->Sender().m_pThreadLogo, nullptr);
    EXPECT_FALSE(m_runner->IsLineOpenByProgram());
    // The wait ended on the close, not at its time-out: the query's line time or its reply wait.
    const QByteArray portLog = testing_support::ReadFile(m_dir.filePath("logobmp.log"));
    EXPECT_TRUE(portLog.contains("reply short: 0 of 1 bytes, cancelled") || portLog.contains("send cancelled: 10 04 01"))
        << portLog.toStdString();
    EXPECT_TRUE(MainLog().contains("CEmblazerView::OnKillThread() thread killed !!!!"));
}

} // namespace

TEST_F(SerialJob, ThePortLogGoesNextToTheMainLog)
{
    Start("ZT544");
    // An installation folder of its own: the port log follows the main log, not that folder.
    const QString install = m_dir.filePath("install") + "/";
    ASSERT_TRUE(QDir().mkpath(install));
    m_app->m_strPath = CString(install);
    Run(false);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(testing_support::ReadFile(m_dir.filePath("logobmp.log")).contains("[CsComAm COM9]"));
    EXPECT_FALSE(QFile::exists(install + "logobmp.log"));
}

TEST_F(SerialJob, ASilentPrinterIsLookedForUnderAWaitWindowAndAskedOnceBeforeTheSpeedSearch)
{
    Printer silent;
    silent.silent = true;
    Start("ZT544", silent);
    Run(false);
    // A window is up from the first query on, and gone before the job's message.
    const std::vector<UiRecord> all = m_ui->Records();
    auto first = [&](UiRecord::Kind kind) {
        return std::find_if(all.begin(), all.end(), [&](const UiRecord& r) { return r.kind == kind; });
    };
    const auto opened = first(UiRecord::Kind::ModelessOpen);
    const auto closed = first(UiRecord::Kind::ModelessClose);
    const auto box = first(UiRecord::Kind::MessageBox);
    ASSERT_NE(opened, all.end());
    EXPECT_EQ(opened->caption.ToStdString(), "Send logo to printer");
    EXPECT_EQ(opened->text.ToStdString(), "Looking for the printer on COM9...");
    ASSERT_NE(closed, all.end());
    ASSERT_NE(box, all.end());
    EXPECT_LT(opened - all.begin(), closed - all.begin());
    EXPECT_LT(closed - all.begin(), box - all.begin());
    EXPECT_TRUE(box->text.ToQString().endsWith("Autodetect BaudRate NOT passed"));
    // The unanswered status query is not asked a second time before the speed search: each
    // costs a whole reply time-out.
    QString portLog = QString::fromUtf8(testing_support::ReadFile(m_dir.filePath("logobmp.log")));
    portLog = portLog.mid(portLog.lastIndexOf("=== log opened"));
    EXPECT_EQ(portLog.count("no answer to the status query"), 1) << portLog.toStdString();
    EXPECT_FALSE(LineOpen());
}
