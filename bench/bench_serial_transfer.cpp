// SPDX-License-Identifier: Apache-2.0
// A 576 x 200 logo sent by Test Logo to the printer emulator on a pseudo-terminal whose line is
// throttled to the speed the program set. The throttle is the yardstick, independent of the
// program's own line timer: it takes each byte no earlier than the line's rate lets it arrive,
// counted on a running clock from the line's start, so a program that leaves the line idle between
// packets shows as a ratio above 1. The packet phase runs from the program's "Begin send" log line
// to the emulator's last raster byte; it is reported against the line's own limit,
// bytes x 10 / speed (one start and one stop bit per byte).

#include "BenchEmulatedPrinter.h"
#include "BenchQtMain.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTime>

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;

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

EmulatedPrinterBench::Setup SerialSetup(DWORD baud)
{
    EmulatedPrinterBench::Setup setup;
    setup.model = "GF969";
    setup.width = kWidth;
    setup.height = kHeight;
    setup.logos = 5;
    setup.modelCode = 0x30;
    setup.port = "COM9";
    setup.extraLines = "\nBaudRate = " + QByteArray::number(baud) + "\n";
    setup.printer.baud = baud;
    setup.printer.byteLog = "printer.log";
    setup.line.throttle = true;
    return setup;
}

// One Test job; the packet phase in milliseconds, or -1.
qint64 SendOnce(EmulatedPrinterBench& bench)
{
    const QString printerLog = bench.dir.filePath("printer.log");
    const QString mainLog = bench.dir.filePath("Emblazer.log");
    const qsizetype seen = BenchReadAll(printerLog).size();
    bench.app->m_logFile.CreateLogFile(nullptr, CString(mainLog));
    bench.view->Sender().m_bPrinterLogoCurrent = FALSE;
    bench.view->Sender().OnTestLogo();
    while (bench.view->Sender().Job().m_bThreadRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The emulator logs the raster once its last byte is in.
    QElapsedTimer wait;
    wait.start();
    qint64 end = -1;
    while ((end = StampOf(BenchReadAll(printerLog).mid(seen), "raster:", true)) < 0 && wait.elapsed() < 60000)
        QThread::msleep(5);
    const qint64 begin = StampOf(BenchReadAll(mainLog), "Begin send logo to printer", false);
    return begin < 0 || end < 0 ? -1 : end - begin;
}

void BM_SerialTest(benchmark::State& state)
{
    const DWORD baud = DWORD(state.range(0));
    EmulatedPrinterBench bench(SerialSetup(baud));
    DWORD length = 0;
    DWORD extra = 0;
    bench.doc->m_cfgPrn.GetNumBytePrintersComando("CmdTxLogo", length, extra);
    const double bytes = double(length) + kWidth * kHeight / 8;
    const double limitMs = bytes * 10.0 * 1000.0 / baud;
    const double ms = TimeEachRun(state, "the transfer did not complete", [&] { return double(SendOnce(bench)); });
    if (ms < 0)
        return;
    state.counters["bytes"] = bytes;
    state.counters["line_limit_ms"] = limitMs;
    state.counters["packet_phase_ms"] = ms;
    state.counters["ratio"] = ms / limitMs;
}

BENCHMARK(BM_SerialTest)->Arg(115200)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerialTest)->Arg(9600)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
