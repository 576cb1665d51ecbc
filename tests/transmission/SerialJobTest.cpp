// Test Logo and Program Logo on a serial printer, end to end: the real document, view and job,
// the real serial library on a pseudo-terminal, the printer emulator at the other end, and the
// scripted user-interface double answering every box and window.

#include "app/EmblazerApp.h"
#include "dialogs/BaudRateDlg.h"
#include "dialogs/ChooseLogoDlg.h"
#include "document/BmpFile.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/dialogs/DialogThreadStatus.h"
#include "resources/StringTable.h"
#include "support/TestSupport.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using testing_support::PumpUntil;

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;

// Command bytes of the printer files written for these tests. None collides with the status,
// identity and speed queries or a line feed.
// The port opens at the file's "BaudRate": the printer is found there before its speed is detected.
QByteArray PrinterFile(BYTE code, int logos, DWORD baud, const QByteArray& ramFlash, int height)
{
    QByteArray text = "BaudRate = " + QByteArray::number(baud) + "\nDotX = " + QByteArray::number(kWidth) + "\nDotY = " + QByteArray::number(height) +
                      "\nNLoghi = " + QByteArray::number(logos) + "\nGSImodel = 0x" + QByteArray::number(code, 16) +
                      "\nCmdTxLogo = 1C 70 00\n";
    for (int n = 1; n <= logos; ++n)
        text += "CmdTxLogo" + QByteArray(1, char('0' + n)) + " = 1C 71 0" + QByteArray::number(n) + "\n";
    text += "CmdRAMFlash = " + ramFlash + "\nCmdFlashRAM = 1C 73 00\nCmdPrtRAM = 1C 74\nCtotcut = 1B 69\n";
    return text;
}

struct Printer {
    const char* model;
    BYTE code;
};

// The autodetection list holds every code the tests' printers answer.
const Printer kPrinters[] = {{"ZT544", 0x41}, {"DOMB7314", 0x42}, {"RV7314Z", 0x43}, {"PELTOGUX", 0x55},
                             {"NOV", 0x45},   {"OWS64", 0x46},    {"GF969", 0x47},   {"ZT544B", 0x48}};

// The emulated printer's line: its power-on speed, firmware release and faults.
struct Line {
    DWORD baud = 9600;
    QString release = "1.00";
    bool throttle = false;
    qint64 powerLossAfter = -1;
    // A pseudo-terminal takes some 64 KB before a write waits for the emulator: a transfer meant
    // to be caught in flight needs a tall logo.
    int height = kHeight;
};

class SerialJob : public ::testing::Test {
protected:
    void Start(const char* model, BYTE code, Line line = Line(), const QByteArray& ramFlash = "1C 72 01 00",
               BYTE docCode = 0xFF)
    {
        ASSERT_TRUE(dir.isValid());
        const QString cfg = dir.filePath(QString(model) + ".cfg");
        testing_support::WriteFile(cfg, PrinterFile(code, 4, line.baud, ramFlash, line.height));

        sim::SimOptions options;
        options.configPath = cfg;
        options.model = model;
        options.outputDir = dir.filePath("tickets");
        options.baud = line.baud;
        options.release = line.release;
        options.resetMs = 50;
        engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        ASSERT_TRUE(engine->Load(&error)) << error.toStdString();
        sim::RunnerOptions runnerOptions;
        runnerOptions.throttle = line.throttle;
        runnerOptions.powerLossAfter = line.powerLossAfter;
        runner = std::make_unique<sim::SimRunner>(*engine, runnerOptions);
        ASSERT_TRUE(runner->Open(&error)) << error.toStdString();
        runner->StartThread();

        const QString registry = dir.filePath("registry.ini");
        testing_support::WriteFile(registry, "[Ports]\nCOM9=" + runner->DevicePath().toUtf8() + "\n");
        qputenv("EMBLAZER_REGISTRY", registry.toUtf8());

        QByteArray list;
        for (const Printer& p : kPrinters)
            list += "PrinterToTest = 0x" + QByteArray::number(p.code, 16) + ", S, " + p.model + "|" + p.model + ".cfg\n";
        testing_support::WriteFile(dir.filePath("autodetect.cfg"), list);
        const CBufferUC header = bmpfile::StandardHeader(kWidth, line.height);
        testing_support::WriteFile(dir.filePath("Header.bmp"),
                                   QByteArray(reinterpret_cast<const char*>(header.GetpBuf()), int(header.GetSize())));

        app = std::make_unique<CEmblazerApp>();
        app->m_strPath = dir.path() + "/";
        app->m_strHeaderNewFile = "Header.bmp";
        app->m_strAppName = "Emblazer";
        ASSERT_TRUE(app->m_logFile.CreateLogFile(nullptr, CString(dir.filePath("Emblazer.log"))));
        app->m_pAutodetectCfg = std::make_unique<CLoadCfgPrnFile>();
        ASSERT_TRUE(app->m_pAutodetectCfg->LoadPublicCfgFile(CString(dir.filePath("autodetect.cfg"))));
        app->m_pCfgFileApp = std::make_unique<CLoadCfgFileAppEx>(nullptr, CString(dir.path() + "/"), "app.cfg");

        // A logo of the printer's size with a black band, so that the raster is not all white.
        QImage image(kWidth, line.height, QImage::Format_Mono);
        image.fill(1);
        for (int y = 20; y < 60; ++y)
            for (int x = 40; x < 300; ++x)
                image.setPixel(x, y, 0);
        const QString bmp = dir.filePath("logo.bmp");
        ASSERT_TRUE(image.save(bmp, "BMP"));

        doc = std::make_unique<CEmblazerDoc>();
        ASSERT_TRUE(doc->OnOpenDocument(CString(bmp)));
        doc->SetTitle("logo.bmp");
        ASSERT_TRUE(doc->m_cfgPrn.LoadPublicCfgFile(CString(cfg)));
        doc->m_strModel = model;
        doc->m_strCfgFile = cfg;
        doc->m_dwDotX = kWidth;
        doc->m_dwDotY = DWORD(line.height);
        doc->m_dwNLoghi = 4;
        doc->m_bGSImodel = docCode == 0xFF ? code : docCode;
        doc->m_strPortStatus = "COM9";
        view = std::make_unique<CEmblazerView>();
        view->SetDocument(doc.get());
        view->OnInitialUpdate();
        view->m_bShowInitDialog = FALSE;
    }

    void TearDown() override
    {
        if (qEnvironmentVariableIsSet("EMBLAZER_TEST_TRACE"))
        {
            fprintf(stderr, "--- main log\n%s\n--- port log\n%s\n--- printer\n%s\n", qPrintable(MainLog()),
                    testing_support::ReadFile(dir.filePath("logobmp.log")).constData(),
                    qPrintable(Received().join('\n')));
        }
        if (view)
        {
            view->OnDestroy();
            doc->RemoveView(view.get());
            view.reset();
        }
        doc.reset();
        if (runner)
            runner->Join();
        app.reset();
        qunsetenv("EMBLAZER_REGISTRY");
    }

    // Runs one job to its end; the worker's posted messages are handled meanwhile.
    void Run(bool program, int slot = 0)
    {
        if (program && slot > 0)
            ui->QueueDialogAnswer(IDOK, [slot](CDialog& d) { static_cast<CChooseLogoDlg&>(d).m_nSelected = slot - 1; });
        Mark();
        if (program)
            view->OnProgramLogo();
        else
            view->OnTestLogo();
        ASSERT_TRUE(PumpUntil([this] { return !view->m_bThreadRunning; }, 60000));
        testing_support::Pump(50);
    }

    void Mark()
    {
        runner->WithEngine([this](sim::SimEngine& e) { m_mark = e.LogLines().size(); });
        ui->ClearRecords();
    }

    // What the printer received for the logo since the job began: the queries left out, the raster
    // shown by its length.
    QStringList Received()
    {
        QStringList lines;
        runner->WithEngine([&](sim::SimEngine& e) { lines = e.LogLines().mid(m_mark); });
        QStringList out;
        for (const QString& line : lines)
        {
            if (line.startsWith("status") || line.startsWith("ident") || line.startsWith("speed") ||
                line.startsWith("line speed now") || line.startsWith("ticket "))
                continue;
            if (line.startsWith("raster: ") || line.startsWith("bitmap header: "))
                out << line.section(':', 0, 0) + QString(" %1 bytes").arg(line.section(": ", 1).split(' ').size());
            else
                out << line;
        }
        return out;
    }

    std::vector<UiRecord> Boxes() { return ui->Boxes(); }

    QString MainLog() { return QString::fromUtf8(testing_support::ReadFile(dir.filePath("Emblazer.log"))); }

    static void ExpectBox(const UiRecord& box, const CString& text, const CString& caption, UINT icon)
    {
        EXPECT_EQ(box.text.ToStdString(), text.ToStdString());
        EXPECT_EQ(box.caption.ToStdString(), caption.ToStdString());
        EXPECT_EQ(box.Icon(), icon);
    }

    static QStringList PrintSequence()
    {
        QStringList s{"CmdPrtRAM: 1C 74"};
        for (int i = 0; i < 6; ++i)
            s << "LF: 0A";
        s << "Ctotcut: 1B 69";
        return s;
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    std::unique_ptr<CEmblazerApp> app;
    std::unique_ptr<CEmblazerDoc> doc;
    std::unique_ptr<CEmblazerView> view;
    qsizetype m_mark = 0;
};

const CString kProgrammed = "Logo successfully programmed to printer.";
const CString kSendCaption = "Send logo to printer";

TEST_F(SerialJob, TestSendsTheLogoThenTestAgainOnlyPrintsTheRamLogo)
{
    Start("ZT544", 0x41, {115200});
    Run(false);
    const QString raster = QString("raster %1 bytes").arg(kWidth * kHeight / 8);
    EXPECT_EQ(Received(), QStringList({"CmdTxLogo: 1C 70 00", raster}) + PrintSequence());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(view->m_bPrinterLogoCurrent);
    EXPECT_EQ(ui->Records(UiRecord::Kind::ModelessOpen).size(), 1u); // the progress window
    runner->WithEngine([](sim::SimEngine& e) {
        ASSERT_EQ(e.Tickets().size(), 1);
        EXPECT_EQ(QImage(e.Tickets().front()).width(), kWidth);
    });

    Run(false);
    EXPECT_EQ(Received(), PrintSequence());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(ui->Records(UiRecord::Kind::ModelessOpen).empty()); // nothing to send, no progress

    // Program after the Test stores the RAM logo: only the store command, the reset wait and the box.
    Run(true, 3);
    EXPECT_EQ(Received(), QStringList({"CmdRAMFlash: 1C 72 01 03", "flash slot 3 written (1 writes), busy for 50 ms"}));
    const auto holds = ui->Records(UiRecord::Kind::Hold);
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0].milliseconds, 8000u);
    const auto waits = ui->Records(UiRecord::Kind::ModelessOpen);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(waits[0].text.ToStdString(), "Wait a moment, until printer reset is completed!");
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_FALSE(view->m_bPrinterLogoCurrent);
    EXPECT_EQ(view->m_nLogoNumber, 3);
    runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.WriteCount(3), 1); });
}

TEST_F(SerialJob, AnEditAfterTestSendsTheWholeLogoAgain)
{
    Start("ZT544", 0x41, {115200});
    Run(false);
    ASSERT_TRUE(view->m_bPrinterLogoCurrent);
    // Every editing change clears the flag that the printer's RAM holds the logo.
    view->m_dcLogo.SetPixel(0, 0, RGB(0, 0, 0));
    view->m_bPrinterLogoCurrent = FALSE;
    Run(false);
    const QStringList got = Received();
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got.front(), "CmdTxLogo: 1C 70 00");
    QByteArray ram;
    runner->WithEngine([&](sim::SimEngine& e) { ram = e.Ram(); });
    ASSERT_EQ(ram.size(), kWidth * kHeight / 8);
    EXPECT_EQ(BYTE(ram[0]) & 0x80, 0x80); // the new dot, printed
}

TEST_F(SerialJob, FlashDirectModelStoresWithTheNumberedTransfer)
{
    Start("DOMB7314", 0x42, {115200});
    Run(true, 2);
    EXPECT_EQ(Received().mid(0, 2), QStringList({"CmdTxLogo2: 1C 71 02", QString("raster %1 bytes").arg(kWidth * kHeight / 8)}));
    EXPECT_FALSE(Received().join('\n').contains("CmdRAMFlash"));
    EXPECT_TRUE(view->m_bSkipRamFlashCmd);
    ASSERT_EQ(ui->Records(UiRecord::Kind::Hold).size(), 1u);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.WriteCount(2), 1); });
}

TEST_F(SerialJob, BitmapFileModelSendsHeaderAndRowsAndReportsOnce)
{
    Start("RV7314Z", 0x43, {38400});
    Run(true, 1);
    const QStringList got = Received();
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(got[0], "CmdTxLogo1: 1C 71 01");
    EXPECT_EQ(got[1], "bitmap header 62 bytes");
    EXPECT_FALSE(got.join('\n').contains("CmdRAMFlash"));
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_TRUE(ui->Records(UiRecord::Kind::Hold).empty());
    runner->WithEngine([](sim::SimEngine& e) { EXPECT_EQ(e.WriteCount(1), 1); });
}

TEST_F(SerialJob, AcknowledgedStoreRefusedByThePrinter)
{
    // The printer answers the three store bytes with its model code, 0x55, not 0xAA.
    Start("PELTOGUX", 0x55, {38400}, "1D 49 01 00");
    Run(true, 1);
    EXPECT_TRUE(view->m_bFlashAck);
    const QStringList got = Received();
    ASSERT_GE(got.size(), 2);
    EXPECT_EQ(got[0], "CmdTxLogo: 1C 70 00");
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], "Logo not successfully programmed to printer", kSendCaption, MB_ICONEXCLAMATION);
    // The complete transfer left the RAM logo current, and the refused store does not change that.
    EXPECT_TRUE(view->m_bPrinterLogoCurrent);
    EXPECT_TRUE(MainLog().contains("Error detected during TestOrProgRamLogo() phase"));
}

TEST_F(SerialJob, FiscalModelWithItsSpeedWindowCancelledSendsNothing)
{
    Start("NOV", 0x45, {9600});
    ui->QueueDialogAnswer(IDOK, [](CDialog& d) { static_cast<CChooseLogoDlg&>(d).m_nSelected = 0; });
    ui->QueueDialogAnswer(IDCANCEL);
    Run(true);
    const auto dialogs = ui->Records(UiRecord::Kind::Modal);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].caption.ToStdString(), "Select BaudRate...");
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));
    EXPECT_EQ(view->m_pSerialPrn, nullptr);
}

TEST_F(SerialJob, RowTwoPrinterWithAForeignIdentityEndsSilently)
{
    // The printer answers 0x48 (in the detection list), the document was made for 0x41.
    Start("ZT544B", 0x48, {115200}, "1C 72 01 00", 0x41);
    doc->m_strModel = "ZT544"; // a row-2 model
    Run(false);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));
    EXPECT_FALSE(view->m_bPrinterLogoCurrent);
}

TEST_F(SerialJob, FirmwareGateRefusesReleaseBelowTheMinimum)
{
    Start("OWS64", 0x46, {115200, "0.39"});
    Run(true, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], "Incompatible Firmware Release, upgrade required ", "error", MB_ICONSTOP);
    EXPECT_FALSE(Received().join('\n').contains("CmdTxLogo"));
}

TEST_F(SerialJob, FirmwareGatePassesTheMinimumRelease)
{
    Start("OWS64", 0x46, {115200, "0.40"});
    Run(true, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], kProgrammed, kSendCaption, MB_ICONINFORMATION);
    EXPECT_EQ(Received().value(0), "CmdTxLogo1: 1C 71 01");
}

TEST_F(SerialJob, CancelLetsThePacketInFlightFinishAndStopsBeforeTheNextWithoutErrorBox)
{
    Line line{115200, "1.00", true};
    line.height = 2400; // 84 whole packets and a rest
    Start("GF969", 0x47, line);
    Mark();
    view->OnTestLogo();
    // Past the kernel's buffer, each packet waits for the line: cancel while one is in flight.
    ASSERT_TRUE(PumpUntil([this] { return MainLog().contains("Block data: 40 succesfully send"); }, 60000));
    ASSERT_NE(view->m_pProgressDialog, nullptr);
    EXPECT_EQ(view->m_pProgressDialog->GetMax(), 85);
    view->m_pProgressDialog->Cancel();
    ASSERT_TRUE(PumpUntil([this] { return !view->m_bThreadRunning; }, 60000));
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
    EXPECT_EQ(view->m_pProgressDialog, nullptr);
    EXPECT_FALSE(view->m_bPrinterLogoCurrent);
    EXPECT_FALSE(Received().join('\n').contains("CmdPrtRAM"));
}

TEST_F(SerialJob, PowerLossMidTransferShowsTheSendErrorAndClosesThePort)
{
    Start("GF969", 0x47, {38400, "1.00", false, 5000});
    Run(false);
    ASSERT_EQ(Boxes().size(), 1u);
    ExpectBox(Boxes()[0], LoadStringResource(ids::IDS_SEND_LOGO_ERROR), "Error", MB_ICONSTOP);
    EXPECT_EQ(view->m_pSerialPrn, nullptr);
    EXPECT_EQ(view->m_pProgressDialog, nullptr);
    EXPECT_FALSE(view->m_bPrinterLogoCurrent);
}

TEST_F(SerialJob, ClosingTheViewDuringATransferEndsTheJob)
{
    Line line{115200, "1.00", true};
    line.height = 2400;
    Start("GF969", 0x47, line);
    view->OnTestLogo();
    ASSERT_TRUE(PumpUntil([this] { return MainLog().contains("Block data: 35 succesfully send"); }, 60000));
    view->OnDestroy();
    EXPECT_FALSE(view->m_bThreadRunning);
    EXPECT_EQ(view->m_pThreadLogo, nullptr);
    EXPECT_EQ(view->m_pSerialPrn, nullptr);
    EXPECT_EQ(view->m_pProgressDialog, nullptr);
    const QString log = MainLog();
    EXPECT_TRUE(log.contains("stopped by user"));
    EXPECT_TRUE(log.contains("CEmblazerView::OnKillThread() thread killed !!!!"));
    for (const UiRecord& box : Boxes())
        EXPECT_NE(box.text.ToStdString(), LoadStringResource(ids::IDS_SEND_LOGO_ERROR).ToStdString());
}

} // namespace
