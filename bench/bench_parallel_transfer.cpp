// SPDX-License-Identifier: Apache-2.0
// A 576 x 200 logo sent by Test Logo to the printer emulator on a FIFO, one byte a packet (a model
// outside the 22-byte set): the whole job against the port alone, and the cost of what the job
// adds per byte, one progress message and one log line.
//
//   ParallelJob        Test Logo: from the command to the emulator's last raster byte
//   PortOneByte        the parallel library sending the same bytes one call a byte, nothing else
//   PortWhole          one call for all the bytes into the FIFO (a FIFO has no line rate: this is
//                      the library and the emulator's reading, not a printer line's limit)
//   LogLines           the job's "Block data" lines alone, one a byte, into the main log
//   ProgressMessages   the job's progress steps alone: posted from a worker, handled by the view

#include "BenchEmulatedPrinter.h"
#include "BenchQtMain.h"
#include "framework/WinThread.h"
#include "libs/ports/ParallelPort.h"

#include <QElapsedTimer>

#include <atomic>
#include <functional>

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 200;
constexpr int kCommand = 4; // MUX64's "CmdTxLogo"
constexpr int kBytes = kCommand + kWidth * kHeight / 8;

EmulatedPrinterBench::Setup ParallelSetup()
{
    EmulatedPrinterBench::Setup setup;
    setup.model = "MUX64";
    setup.width = kWidth;
    setup.height = kHeight;
    setup.logos = 6;
    setup.modelCode = 0x44;
    setup.port = "LPT1";
    setup.printer.parallel = true;
    setup.printer.lineSpeed = false;
    setup.line.fifo = true;
    setup.line.fifoPath = "lpt1";
    return setup;
}

struct Bench : EmulatedPrinterBench {
    Bench() : EmulatedPrinterBench(ParallelSetup()) {}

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
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

// The runs of `once` timed, and the per-byte figures of their mean.
template <class Once>
void TimeAndReport(benchmark::State& state, const char* failure, Once once)
{
    const double ms = TimeEachRun(state, failure, once);
    if (ms < 0)
        return;
    state.counters["bytes"] = kBytes;
    state.counters["ms"] = ms;
    state.counters["us_per_byte"] = ms * 1000.0 / kBytes;
}

// Runs `work` on a worker, as the job sends, while this thread handles messages until `done`;
// the milliseconds from the start until `done` held, or -1 when it never did.
double TimeOnWorker(const std::function<bool()>& work, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    CWinThread* worker = AfxBeginThread(
        [](void* p) -> UINT { return (*static_cast<const std::function<bool()>*>(p))() ? 1 : 0; },
        const_cast<std::function<bool()>*>(&work), THREAD_PRIORITY_NORMAL, 0, 0);
    const bool ok = worker && done();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (worker)
    {
        worker->Join(INFINITE);
        delete worker;
    }
    return ok ? ms : -1;
}

using PortSend = std::function<bool(CPvPComAm&, const QByteArray&)>;

// The same bytes straight through the parallel library: `send` hands them to a fresh port, on a
// worker or on this thread; the milliseconds until the emulator has them all, or -1.
double TimePortSend(Bench& bench, bool onWorker, const PortSend& send)
{
    const QByteArray data(kBytes, char(0x5A));
    CPvPComAm port("LPT1", 15, 30);
    port.InitLptComPort(&bench.doc->m_cfgPrn);
    const qint64 from = bench.Received();
    const auto arrived = [&] { return bench.WaitReceived(from, kBytes); };
    if (onWorker)
        return TimeOnWorker([&] { return send(port, data); }, arrived);
    QElapsedTimer clock;
    clock.start();
    send(port, data);
    return arrived() ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void BM_ParallelJob(benchmark::State& state)
{
    Bench& bench = TheBench();
    TimeAndReport(state, "the transfer did not complete", [&] {
        const qint64 from = bench.Received();
        bench.view->Sender().m_bPrinterLogoCurrent = FALSE;
        QElapsedTimer clock;
        clock.start();
        bench.view->Sender().OnTestLogo();
        if (!bench.WaitReceived(from, kBytes))
            return -1.0;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        while (bench.view->Sender().Job().m_bThreadRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return ms;
    });
}

void BM_PortOneByte(benchmark::State& state)
{
    Bench& bench = TheBench();
    TimeAndReport(state, "the bytes did not arrive", [&] {
        return TimePortSend(bench, true, [](CPvPComAm& port, const QByteArray& data) {
            for (qsizetype i = 0; i < data.size(); ++i)
                if (!port.SendPacketToComm(reinterpret_cast<const BYTE*>(data.constData()) + i, 1))
                    return false;
            return true;
        });
    });
}

void BM_PortWhole(benchmark::State& state)
{
    Bench& bench = TheBench();
    TimeAndReport(state, "the bytes did not arrive", [&] {
        return TimePortSend(bench, false, [](CPvPComAm& port, const QByteArray& data) {
            return port.SendPacketToComm(reinterpret_cast<const BYTE*>(data.constData()), DWORD(data.size())) != FALSE;
        });
    });
}

void BM_LogLines(benchmark::State& state)
{
    Bench& bench = TheBench();
    TimeAndReport(state, "the log lines could not be timed", [&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kBytes; ++i)
            bench.app->GetLogFile().LogToFile(
                CString::Formatted("[CEmblazerView::SendDataToLptPort()] Block data: %d succesfully send", i));
        return double(clock.nsecsElapsed()) / 1e6;
    });
}

void BM_ProgressMessages(benchmark::State& state)
{
    Bench& bench = TheBench();
    TimeAndReport(state, "the worker did not start", [&] {
        CEmblazerView* view = bench.view.get();
        view->Sender().OnProgressOpen(0, kBytes);
        std::atomic<bool> posted{false};
        const double ms = TimeOnWorker(
            [&] {
                for (int i = 0; i < kBytes; ++i)
                    view->PostMessage(WM_PROGRESS_STEP, 0, 0);
                view->PostMessage(WM_PROGRESS_CLOSE, 0, 0);
                posted = true;
                return true;
            },
            [&] {
                while (!posted || view->Sender().m_pProgressDialog)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                return true;
            });
        return ms;
    });
}

BENCHMARK(BM_ParallelJob)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortOneByte)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortWhole)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogLines)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressMessages)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
