// A 576 x 200 logo sent by Test Logo to the printer emulator on a pseudo-terminal whose line is
// throttled to the speed the program set. The packet phase runs from the program's "Begin send"
// log line to the emulator's last raster byte; it is reported against the line's own limit,
// bytes x 10 / speed (one start and one stop bit per byte).

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;

QString InstallDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../data/install/");
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Milliseconds of the day of a "yyyy-MM-dd hh:mm:ss.zzz" or "HH:mm:ss.zzz" stamp at a line's start.
qint64 StampOf(const QByteArray& log, const QByteArray& marker, bool last)
{
    const QList<QByteArray> lines = log.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
    {
        const QByteArray& line = lines[last ? lines.size() - 1 - i : i];
        if (!line.contains(marker))
            continue;
        const qsizetype at = line.indexOf(':') - 2;
        const QTime t = QTime::fromString(QString::fromLatin1(line.mid(at, 12)), QStringLiteral("HH:mm:ss.zzz"));
        if (t.isValid())
            return t.msecsSinceStartOfDay();
    }
    return -1;
}

struct Bench {
    explicit Bench(DWORD baud)
    {
        const QString cfg = dir.filePath("GF969.cfg");
        QByteArray text = ReadAll(InstallDir() + "CfgFile/GF969.cfg");
        text.replace("DotY = 216", "DotY = " + QByteArray::number(kHeight));
        text += "\nBaudRate = " + QByteArray::number(baud) + "\n";
        QFile out(cfg);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        out.close();

        sim::SimOptions options;
        options.configPath = cfg;
        options.model = "GF969";
        options.baud = baud;
        options.byteLog = dir.filePath("printer.log");
        engine = std::make_unique<sim::SimEngine>(options);
        engine->Load();
        sim::RunnerOptions runnerOptions;
        runnerOptions.throttle = true;
        runner = std::make_unique<sim::SimRunner>(*engine, runnerOptions);
        runner->Open();
        runner->StartThread();
        QFile reg(dir.filePath("registry.ini"));
        reg.open(QIODevice::WriteOnly);
        reg.write("[Ports]\nCOM9=" + runner->DevicePath().toUtf8() + "\n");
        reg.close();
        qputenv("EMBLAZER_REGISTRY", dir.filePath("registry.ini").toUtf8());

        app = std::make_unique<CEmblazerApp>();
        app->m_strPath = dir.path() + "/";
        app->m_logFile.CreateLogFile(nullptr, CString(dir.filePath("Emblazer.log")));
        app->m_pAutodetectCfg = std::make_unique<CLoadCfgPrnFile>();
        app->m_pAutodetectCfg->LoadPublicCfgFile(CString(InstallDir() + "Autodetect.cfg"));
        app->m_pCfgFileApp = std::make_unique<CLoadCfgFileAppEx>(nullptr, CString(dir.path() + "/"), "app.cfg");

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
        doc->m_strModel = "GF969";
        doc->m_dwDotX = kWidth;
        doc->m_dwDotY = kHeight;
        doc->m_dwNLoghi = 5;
        doc->m_bGSImodel = 0x30;
        doc->m_strPortStatus = "COM9";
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

    // One Test job; the packet phase in milliseconds, or -1.
    qint64 SendOnce()
    {
        const qsizetype seen = ReadAll(dir.filePath("printer.log")).size();
        app->m_logFile.CreateLogFile(nullptr, CString(dir.filePath("Emblazer.log")));
        view->m_bPrinterLogoCurrent = FALSE;
        view->OnTestLogo();
        while (view->m_bThreadRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The emulator logs the raster once its last byte is in.
        QElapsedTimer wait;
        wait.start();
        qint64 end = -1;
        while ((end = StampOf(ReadAll(dir.filePath("printer.log")).mid(seen), "raster:", true)) < 0 && wait.elapsed() < 60000)
            QThread::msleep(5);
        const qint64 begin = StampOf(ReadAll(dir.filePath("Emblazer.log")), "Begin send logo to printer", false);
        return begin < 0 || end < 0 ? -1 : end - begin;
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    std::unique_ptr<CEmblazerApp> app;
    std::unique_ptr<CEmblazerDoc> doc;
    std::unique_ptr<CEmblazerView> view;
};

void BM_SerialTest(benchmark::State& state)
{
    const DWORD baud = DWORD(state.range(0));
    Bench bench(baud);
    DWORD length = 0;
    DWORD extra = 0;
    bench.doc->m_cfgPrn.GetNumBytePrintersComando("CmdTxLogo", length, extra);
    const double bytes = double(length) + kWidth * kHeight / 8;
    const double limitMs = bytes * 10.0 * 1000.0 / baud;
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const qint64 ms = bench.SendOnce();
        if (ms < 0)
        {
            state.SkipWithError("the transfer did not complete");
            return;
        }
        state.SetIterationTime(double(ms) / 1000.0);
        total += double(ms);
        ++runs;
    }
    state.counters["bytes"] = bytes;
    state.counters["line_limit_ms"] = limitMs;
    state.counters["packet_phase_ms"] = runs ? total / runs : 0;
    state.counters["ratio"] = runs ? (total / runs) / limitMs : 0;
}

BENCHMARK(BM_SerialTest)->Arg(115200)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialTest)->Arg(9600)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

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
