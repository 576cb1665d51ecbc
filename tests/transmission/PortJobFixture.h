// SPDX-License-Identifier: Apache-2.0
#pragma once
// A logo bound to an emulated printer on any of the three roads: the real document, view and
// job, the real port libraries (pseudo-terminal for serial and USB, FIFO for parallel), the
// printer emulator at the other end, and the scripted user-interface double.

#include "app/EmblazerApp.h"
#include "dialogs/ChooseLogoDlg.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/dialogs/DialogSelPrn.h"
#include "support/TestSupport.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

enum class Road { Serial, Usb, Parallel, Net };

inline const char* RoadName(Road road)
{
    return road == Road::Serial ? "serial" : road == Road::Usb ? "USB" : road == Road::Net ? "network" : "parallel";
}

struct Printer {
    // "Key = value" lines that replace the bundled file's.
    std::map<QByteArray, QByteArray> overrides;
    int code = -1;       // GS I 1 answers this instead of the configured code
    int secondCode = -1; // GS I 5
    // Flash slots the printer holds before the test, each with its SlotRaster.
    std::vector<int> storedSlots;
    // The power goes after this many bytes received (-1: never).
    qint64 powerLossAfter = -1;
    // The emulator does not read its line until the test starts it (m_runner->StartThread()).
    bool paused = false;
    bool silent = false; // answers nothing
    // The bundled file this model's file starts from (null: the model's own).
    const char* bundledAs = nullptr;
    // Memory-write faults of the emulator (SimOptions).
    int checksumErrors = 0;
    bool seriousError = false;
    int writeReplyNext = -1;
    bool neverEnds = false;
    bool noLogosTag = false;
    bool silentInfo = false;
    int logoAreaEnd = -1;
    // Any further emulator option (faults without a field here), set last.
    std::function<void(sim::SimOptions&)> emulator;
    // A model code added to the autodetection list for this test (-1: the list as installed).
    int listedCode = -1;
    // The serial line: the printer's speed at power-on, bytes taken no faster than the program's
    // speed, and the firmware's answers (unset: the emulator's own).
    std::optional<DWORD> baud;
    bool throttle = false;
    std::optional<QString> release;
    std::optional<QString> juvRelease;
    bool silentRelease = false;
    bool refuseStore = false;
    // A further port mapped to a device that is not there (an adapter unplugged).
    const char* unpluggedPort = nullptr;
    // The network road's faults (RunnerOptions), set last.
    std::function<void(sim::RunnerOptions&)> net;
    // Which dots of the test logo are black (null: LogoDot).
    bool (*dot)(int x, int y) = nullptr;
};

// What dot (x, y) of a test logo is: a pattern that shows where every dot went.
inline bool LogoDot(int x, int y)
{
    return (3 * x + 5 * y) % 7 == 0;
}

// The raster (printer polarity) of slot n that the printer keeps before a test: row y has the
// first (y * n) % DotX dots set, so each slot and each row differ.
inline QByteArray SlotRaster(int slot, int dotX, int dotY)
{
    QByteArray raster(dotX / 8 * dotY, '\0');
    for (int y = 0; y < dotY; ++y)
        for (int x = 0; x < (y * slot + slot) % dotX; ++x)
            raster[y * (dotX / 8) + x / 8] = char(BYTE(raster[y * (dotX / 8) + x / 8]) | (0x80 >> (x % 8)));
    return raster;
}

// The view, with the progress messages it handled.
class RecordingView : public CEmblazerView {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROGRESS_OPEN)
            m_progressOpens.push_back(int(lParam));
        if (message == WM_PROGRESS_STEP)
            ++m_progressSteps;
        return CEmblazerView::WindowProc(message, wParam, lParam);
    }
    std::vector<int> m_progressOpens;
    int m_progressSteps = 0;
};

class PortJobFixture : public ::testing::Test {
protected:
    void Start(const char* model, Road road, const Printer& printer = Printer())
    {
        ASSERT_TRUE(m_dir.isValid());
        m_road = road;
        m_dot = printer.dot ? printer.dot : LogoDot;
        std::map<QByteArray, QByteArray> overrides = printer.overrides;
        if (printer.bundledAs)
            overrides.emplace("Model", model);
        const QString cfg = testing_support::WritePrinterFile(m_dir.path(), model, overrides, printer.bundledAs);

        sim::SimOptions options;
        options.configPath = cfg;
        options.model = model;
        options.outputDir = m_dir.filePath("tickets");
        options.resetMs = 50;
        options.lineSpeed = road == Road::Serial;
        options.parallel = road == Road::Parallel;
        options.wrongModelCode = printer.code;
        options.secondCode = printer.secondCode;
        options.noAnswer = printer.silent;
        options.checksumErrors = printer.checksumErrors;
        options.seriousError = printer.seriousError;
        options.writeReplyNext = printer.writeReplyNext;
        options.neverEnds = printer.neverEnds;
        options.noLogosTag = printer.noLogosTag;
        options.silentInfo = printer.silentInfo;
        options.logoAreaEnd = printer.logoAreaEnd;
        if (printer.baud)
            options.baud = *printer.baud;
        if (printer.release)
            options.release = *printer.release;
        if (printer.juvRelease)
            options.juvRelease = *printer.juvRelease;
        options.silentRelease = printer.silentRelease;
        options.refuseStore = printer.refuseStore;
        if (!printer.storedSlots.empty())
        {
            options.stateFile = m_dir.filePath("state.json");
            WriteState(options.stateFile, model, cfg, printer.storedSlots);
        }
        if (printer.emulator)
            printer.emulator(options);
        m_engine = std::make_unique<sim::SimEngine>(options);
        QString error;
        ASSERT_TRUE(m_engine->Load(&error)) << error.toStdString();
        sim::RunnerOptions runnerOptions;
        runnerOptions.fifo = road == Road::Parallel;
        runnerOptions.fifoPath = m_dir.filePath("lpt1");
        runnerOptions.powerLossAfter = printer.powerLossAfter;
        runnerOptions.throttle = printer.throttle;
        runnerOptions.tcp = road == Road::Net;
        if (printer.net)
            printer.net(runnerOptions);
        m_runner = std::make_unique<sim::SimRunner>(*m_engine, runnerOptions);
        ASSERT_TRUE(m_runner->Open(&error)) << error.toStdString();
        if (!printer.paused)
            m_runner->StartThread();

        const char* port = road == Road::Serial ? "COM9" : road == Road::Usb ? "USB1" : road == Road::Net ? "NET1" : "LPT1";
        const QString registry = m_dir.filePath("registry.ini");
        QByteArray ports = QByteArray("[Ports]\n") + port + "=" + (road == Road::Net ? "tcp://" : "")
            + m_runner->DevicePath().toUtf8() + "\n";
        if (printer.unpluggedPort)
            ports += QByteArray(printer.unpluggedPort) + "=" + m_dir.filePath("unplugged-adapter").toUtf8() + "\n";
        testing_support::WriteFile(registry, ports);
        qputenv("EMBLAZER_REGISTRY", registry.toUtf8());
        QFile::copy(testing_support::InstallDir() + "NewLogo.hdr", m_dir.filePath("NewLogo.hdr"));

        m_app = std::make_unique<CEmblazerApp>();
        m_app->m_strPath = m_dir.path() + "/";
        m_app->m_strHeaderNewFile = "NewLogo.hdr";
        m_app->m_strAppName = "Emblazer";
        ASSERT_TRUE(m_app->m_logFile.CreateLogFile(nullptr, CString(m_dir.filePath("Emblazer.log"))));
        m_app->m_pAutodetectCfg = std::make_unique<CLoadCfgPrnFile>();
        QString autodetect = testing_support::InstallDir() + "Autodetect.cfg";
        if (printer.listedCode >= 0)
        {
            autodetect = m_dir.filePath("Autodetect.cfg");
            testing_support::WriteFile(autodetect, testing_support::ReadFile(testing_support::InstallDir() + "Autodetect.cfg")
                                                       + QStringLiteral("PrinterToTest = 0x%1, S, %2|CfgFile\\%2.cfg\n")
                                                             .arg(printer.listedCode, 2, 16, QLatin1Char('0'))
                                                             .arg(model)
                                                             .toLatin1());
        }
        ASSERT_TRUE(m_app->m_pAutodetectCfg->LoadPublicCfgFile(CString(autodetect)));
        m_app->m_pCfgFileApp = std::make_unique<CLoadCfgFileAppEx>(nullptr, CString(m_dir.path() + "/"), "app.cfg");

        m_doc = std::make_unique<CEmblazerDoc>();
        ASSERT_TRUE(m_doc->m_cfgPrn.LoadPublicCfgFile(CString(cfg)));
        DWORD logos = 0;
        int flash = 0;
        DWORD code = 0;
        ASSERT_TRUE(m_doc->m_cfgPrn.GetOptionPrintersToTest("DotX", m_doc->m_dwDotX));
        ASSERT_TRUE(m_doc->m_cfgPrn.GetOptionPrintersToTest("DotY", m_doc->m_dwDotY));
        ASSERT_TRUE(m_doc->m_cfgPrn.GetOptionPrintersToTest("NLoghi", logos));
        ASSERT_TRUE(m_doc->m_cfgPrn.GetOptionPrintersToTest("PrnLogoFlash", flash));
        ASSERT_TRUE(m_doc->m_cfgPrn.GetOptionPrintersToTest("GSImodel", code));

        QImage image(int(m_doc->m_dwDotX), int(m_doc->m_dwDotY), QImage::Format_Mono);
        image.fill(1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (m_dot(x, y))
                    image.setPixel(x, y, 0);
        const QString bmp = m_dir.filePath("logo.bmp");
        ASSERT_TRUE(image.save(bmp, "BMP"));
        ASSERT_TRUE(m_doc->OnOpenDocument(CString(bmp)));
        m_doc->SetTitle("logo.bmp");
        m_doc->m_strModel = model;
        m_doc->m_strCfgFile = cfg;
        m_doc->m_dwNLoghi = logos;
        m_doc->m_nPrnLogoFlash = flash;
        m_doc->m_bGSImodel = BYTE(code);
        m_doc->m_strPortStatus = road == Road::Usb ? "USB" : port;
        m_view = std::make_unique<RecordingView>();
        m_view->SetDocument(m_doc.get());
        m_view->OnInitialUpdate();
        m_view->Link().m_bShowInitDialog = FALSE;
    }

    void TearDown() override
    {
        // EMBLAZER_TEST_TRACE=1 shows what the program logged and the printer received.
        if (qEnvironmentVariableIsSet("EMBLAZER_TEST_TRACE") && m_runner)
        {
            fprintf(stderr, "--- main log\n%s\n--- port log\n%s\n--- printer\n%s\n", qPrintable(MainLog()),
                    testing_support::ReadFile(m_dir.filePath("logobmp.log")).constData(),
                    qPrintable(Received().join('\n')));
        }
        if (m_view)
        {
            m_view->OnDestroy();
            m_doc->RemoveView(m_view.get());
            m_view.reset();
        }
        m_doc.reset();
        if (m_runner)
            m_runner->Join();
        m_runner.reset();
        m_engine.reset();
        m_app.reset();
        qunsetenv("EMBLAZER_REGISTRY");
    }

    // Queues the answer of the installed-printer window: the emulated printer.
    void AnswerUsbPrinter()
    {
        m_ui->QueueDialogAnswer([](CDialog& d) {
            auto* window = dynamic_cast<CDialogSelPrn*>(&d);
            EXPECT_NE(window, nullptr) << "answered " << d.GetTitle().ToStdString();
            if (!window)
                return IDCANCEL;
            for (size_t i = 0; i < window->m_printers.size(); ++i)
                if (window->m_printers[i].name == "USB1")
                    window->m_nSelected = int(i);
            return IDOK;
        });
    }

    void AnswerChooseLogo(int slot)
    {
        m_ui->QueueDialogAnswer([slot](CDialog& d) {
            auto* choose = dynamic_cast<CChooseLogoDlg*>(&d);
            EXPECT_NE(choose, nullptr) << "answered " << d.GetTitle().ToStdString();
            if (!choose)
                return IDCANCEL;
            choose->m_nSelected = slot - 1;
            return IDOK;
        });
    }

    // Runs one job to its end; the worker's posted messages are handled meanwhile.
    void Run(bool program, int slot = 0)
    {
        if (program && slot > 0)
            AnswerChooseLogo(slot);
        Mark();
        if (program)
            m_view->Sender().OnProgramLogo();
        else
            m_view->Sender().OnTestLogo();
        ASSERT_TRUE(testing_support::PumpUntil([this] { return !m_view->Sender().Job().m_bThreadRunning; }, 120000));
        testing_support::Pump(20);
    }

    void Mark()
    {
        m_view->m_progressOpens.clear();
        m_view->m_progressSteps = 0;
        m_runner->WithEngine([this](sim::SimEngine& e) { m_mark = e.LogLines().size(); });
        m_ui->ClearRecords();
    }

    // The bytes written reach the printer after the writes returned (a FIFO or a pseudo-terminal
    // buffers them): waits until the printer has taken its last expected command.
    bool WaitForPrinter(const QString& lastLine)
    {
        return testing_support::PumpUntil([&] { return Received().contains(lastLine); }, 60000);
    }

    // What the printer received since the mark: queries left out, rasters shown by their length.
    QStringList Received()
    {
        QStringList lines;
        m_runner->WithEngine([&](sim::SimEngine& e) { lines = e.LogLines().mid(m_mark); });
        QStringList out;
        for (const QString& line : lines)
        {
            if (line.startsWith("status") || line.startsWith("ident") || line.startsWith("speed")
                || line.startsWith("line speed now") || line.startsWith("ticket ") || line.startsWith("garbled"))
                continue;
            if (line.startsWith("raster: ") || line.startsWith("bitmap header: "))
                out << line.section(':', 0, 0) + QString(" %1 bytes").arg(line.section(": ", 1).split(' ').size());
            else
                out << line;
        }
        return out;
    }

    QString MainLog() const
    {
        return QString::fromUtf8(testing_support::ReadFile(m_dir.filePath("Emblazer.log")));
    }

    static QStringList Feeds(int n)
    {
        QStringList feeds;
        for (int i = 0; i < n; ++i)
            feeds << "LF: 0A";
        return feeds;
    }

    static void ExpectBox(const UiRecord& box, const CString& text, const CString& caption, UINT icon)
    {
        EXPECT_EQ(box.text.ToStdString(), text.ToStdString());
        EXPECT_EQ(box.caption.ToStdString(), caption.ToStdString());
        EXPECT_EQ(box.Icon(), icon);
    }

    // The printed tickets' rows as printer-polarity bytes, DotX / 8 a row.
    QByteArray TicketRows(int index)
    {
        QString path;
        m_runner->WithEngine([&](sim::SimEngine& e) { path = e.Tickets().value(index); });
        const QImage ticket(path);
        const int rowBytes = int(m_doc->m_dwDotX / 8);
        QByteArray rows(rowBytes * ticket.height(), '\0');
        for (int y = 0; y < ticket.height(); ++y)
            for (int x = 0; x < rowBytes * 8 && x < ticket.width(); ++x)
                if (qGray(ticket.pixel(x, y)) < 128)
                    rows[y * rowBytes + x / 8] = char(BYTE(rows[y * rowBytes + x / 8]) | (0x80 >> (x % 8)));
        return rows;
    }

    int TicketCount()
    {
        int count = 0;
        m_runner->WithEngine([&](sim::SimEngine& e) { count = int(e.Tickets().size()); });
        return count;
    }

    // The logo's own raster, printer polarity.
    QByteArray LogoRaster() const
    {
        const int dotX = int(m_doc->m_dwDotX);
        const int dotY = int(m_doc->m_dwDotY);
        QByteArray raster(dotX / 8 * dotY, '\0');
        for (int y = 0; y < dotY; ++y)
            for (int x = 0; x < dotX; ++x)
                if (m_dot(x, y))
                    raster[y * (dotX / 8) + x / 8] = char(BYTE(raster[y * (dotX / 8) + x / 8]) | (0x80 >> (x % 8)));
        return raster;
    }

    Road m_road = Road::Serial;
    bool (*m_dot)(int x, int y) = LogoDot;
    QTemporaryDir m_dir;
    ScopedScriptedUi m_ui;
    std::unique_ptr<sim::SimEngine> m_engine;
    std::unique_ptr<sim::SimRunner> m_runner;
    std::unique_ptr<CEmblazerApp> m_app;
    std::unique_ptr<CEmblazerDoc> m_doc;
    std::unique_ptr<RecordingView> m_view;
    qsizetype m_mark = 0;

private:
    static void WriteState(const QString& path, const char* model, const QString& cfgPath, const std::vector<int>& stored)
    {
        CLoadCfgPrnFile cfg;
        DWORD dotX = 0, dotY = 0;
        ASSERT_TRUE(cfg.LoadPublicCfgFile(CString(cfgPath)));
        ASSERT_TRUE(cfg.GetOptionPrintersToTest("DotX", dotX));
        ASSERT_TRUE(cfg.GetOptionPrintersToTest("DotY", dotY));
        QJsonObject slotMap;
        for (int slot : stored)
        {
            QJsonObject s;
            s.insert("data", QString::fromLatin1(SlotRaster(slot, int(dotX), int(dotY)).toBase64()));
            s.insert("writes", 1);
            slotMap.insert(QString::number(slot), s);
        }
        QJsonObject root;
        root.insert("model", model);
        root.insert("slots", slotMap);
        testing_support::WriteFile(path, QJsonDocument(root).toJson());
    }
};
