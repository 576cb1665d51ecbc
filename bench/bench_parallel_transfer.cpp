// A 576 x 200 logo sent by Test Logo to the printer emulator on a FIFO, one byte a packet (a model
// outside the 22-byte set): the whole job against the port alone, and the cost of what the job
// adds per byte, one progress message and one log line.
//
//   ParallelJob        Test Logo: from the command to the emulator's last raster byte
//   PortOneByte        the parallel library sending the same bytes one call a byte, nothing else
//   PortWhole          one call for all the bytes: the line's own limit here
//   LogLines           the job's "Block data" lines alone, one a byte, into the main log
//   ProgressMessages   the job's progress steps alone: posted from a worker, handled by the view

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"
#include "framework/WinThread.h"
#include "libs/ports/ParallelPort.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;
constexpr int kCommand = 4; // MUX64's "CmdTxLogo"
constexpr int kBytes = kCommand + kWidth * kHeight / 8;

QString InstallDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data/install/");
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Bench {
    Bench()
    {
        const QString cfg = dir.filePath("MUX64.cfg");
        QByteArray text = ReadAll(InstallDir() + "CfgFile/MUX64.cfg");
        text.replace("DotY = 136", "DotY = " + QByteArray::number(kHeight));
        QFile out(cfg);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();

        sim::SimOptions options;
        options.configPath = cfg;
        options.model = "MUX64";
        options.parallel = true;
        options.lineSpeed = false;
        engine = std::make_unique<sim::SimEngine>(options);
        engine->Load();
        sim::RunnerOptions runnerOptions;
        runnerOptions.fifo = true;
        runnerOptions.fifoPath = dir.filePath("lpt1");
        runner = std::make_unique<sim::SimRunner>(*engine, runnerOptions);
        runner->Open();
        runner->StartThread();
        QFile reg(dir.filePath("registry.ini"));
        reg.open(QIODevice::WriteOnly);
        reg.write("[Ports]\nLPT1=" + runner->DevicePath().toUtf8() + "\n");
        reg.close();
        qputenv("EMBLAZER_REGISTRY", dir.filePath("registry.ini").toUtf8());

        app = std::make_unique<CEmblazerApp>();
        app->m_strPath = dir.path() + "/";
        app->m_logFile.CreateLogFile(nullptr, CString(dir.filePath("Emblazer.log")));

        QImage image(kWidth, kHeight, QImage::Format_Mono);
        image.fill(1);
        for (int y = 0; y < kHeight; y += 2)
            for (int x = y % 7; x < kWidth; x += 3)
                image.setPixel(x, y, 0);
        image.save(dir.filePath("logo.bmp"), "BMP");
        doc = std::make_unique<CEmblazerDoc>();
        doc->m_cfgPrn.LoadPublicCfgFile(CString(cfg));
        doc->OnOpenDocument(CString(dir.filePath("logo.bmp")));
        doc->SetTitle("logo.bmp");
        doc->m_strModel = "MUX64";
        doc->m_dwDotX = kWidth;
        doc->m_dwDotY = kHeight;
        doc->m_dwNLoghi = 6;
        doc->m_bGSImodel = 0x44;
        doc->m_strPortStatus = "LPT1";
        view = std::make_unique<CEmblazerView>();
        view->SetDocument(doc.get());
        view->OnInitialUpdate();
        view->m_bShowInitDialog = FALSE;
    }

    ~Bench()
    {
        view->OnDestroy();
        doc->RemoveView(view.get());
        view.reset();
        doc.reset();
        runner->Join();
        app.reset();
        qunsetenv("EMBLAZER_REGISTRY");
    }

    qint64 Received()
    {
        qint64 n = 0;
        runner->WithEngine([&](sim::SimEngine& e) { n = e.ReceivedBytes(); });
        return n;
    }

    // Waits (handling the view's messages) until the emulator has taken count more bytes.
    bool WaitReceived(qint64 from, qint64 count)
    {
        QElapsedTimer wait;
        wait.start();
        while (Received() - from < count && wait.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return Received() - from >= count;
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    std::unique_ptr<CEmblazerApp> app;
    std::unique_ptr<CEmblazerDoc> doc;
    std::unique_ptr<CEmblazerView> view;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void Report(benchmark::State& state, double totalMs, int runs)
{
    const double ms = runs ? totalMs / runs : 0;
    state.counters["bytes"] = kBytes;
    state.counters["ms"] = ms;
    state.counters["us_per_byte"] = ms * 1000.0 / kBytes;
}

void BM_ParallelJob(benchmark::State& state)
{
    Bench& bench = TheBench();
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const qint64 from = bench.Received();
        bench.view->m_bPrinterLogoCurrent = FALSE;
        QElapsedTimer clock;
        clock.start();
        bench.view->OnTestLogo();
        if (!bench.WaitReceived(from, kBytes))
        {
            state.SkipWithError("the transfer did not complete");
            return;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        while (bench.view->m_bThreadRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    Report(state, total, runs);
}

void BM_PortOneByte(benchmark::State& state)
{
    Bench& bench = TheBench();
    const QByteArray data(kBytes, char(0x5A));
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        CPvPComAm port("LPT1", 15, 30);
        port.InitLptComPort(&bench.doc->m_cfgPrn);
        const qint64 from = bench.Received();
        QElapsedTimer clock;
        clock.start();
        // Sent from a worker, as the job does, while this thread waits for the emulator.
        std::atomic<bool> ok{true};
        CWinThread* worker = AfxBeginThread(
            [](void* p) -> UINT {
                auto* args = static_cast<std::pair<CPvPComAm*, const QByteArray*>*>(p);
                for (qsizetype i = 0; i < args->second->size(); ++i)
                    if (!args->first->SendPacketToComm(reinterpret_cast<const BYTE*>(args->second->constData()) + i, 1))
                        return 0;
                return 1;
            },
            new std::pair<CPvPComAm*, const QByteArray*>(&port, &data), THREAD_PRIORITY_NORMAL, 0, 0);
        if (!worker || !bench.WaitReceived(from, kBytes))
            ok = false;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (worker)
        {
            worker->Join(INFINITE);
            delete worker;
        }
        if (!ok)
        {
            state.SkipWithError("the bytes did not arrive");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    Report(state, total, runs);
}

void BM_PortWhole(benchmark::State& state)
{
    Bench& bench = TheBench();
    const QByteArray data(kBytes, char(0x5A));
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        CPvPComAm port("LPT1", 15, 30);
        port.InitLptComPort(&bench.doc->m_cfgPrn);
        const qint64 from = bench.Received();
        QElapsedTimer clock;
        clock.start();
        port.SendPacketToComm(reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size()));
        if (!bench.WaitReceived(from, kBytes))
        {
            state.SkipWithError("the bytes did not arrive");
            return;
        }
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    Report(state, total, runs);
}

void BM_LogLines(benchmark::State& state)
{
    Bench& bench = TheBench();
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kBytes; ++i)
            bench.app->GetLogFile().LogToFile(
                CString::Formatted("[CEmblazerView::SendDataToLptPort()] Block data: %d succesfully send", i));
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    Report(state, total, runs);
}

void BM_ProgressMessages(benchmark::State& state)
{
    Bench& bench = TheBench();
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        bench.view->OnProgressOpen(0, kBytes);
        QElapsedTimer clock;
        clock.start();
        CWinThread* worker = AfxBeginThread(
            [](void* p) -> UINT {
                auto* view = static_cast<CEmblazerView*>(p);
                for (int i = 0; i < kBytes; ++i)
                    view->PostMessage(WM_PROGRESS_STEP, 0, 0);
                view->PostMessage(WM_PROGRESS_CLOSE, 0, 0);
                return 1;
            },
            bench.view.get(), THREAD_PRIORITY_NORMAL, 0, 0);
        while (worker && (worker->IsRunning() || bench.view->m_pProgressDialog))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (worker)
        {
            worker->Join(INFINITE);
            delete worker;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    Report(state, total, runs);
}

BENCHMARK(BM_ParallelJob)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortOneByte)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortWhole)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressMessages)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
