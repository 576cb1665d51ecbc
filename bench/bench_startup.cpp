// SPDX-License-Identifier: Apache-2.0
// Start-up of the editor: from the application object's start to the main window shown, with
// its menus, toolbar, five palettes and status bar, on a copy of the bundled installation.
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set); the Qt library's own start is outside
// the measurement, which BM_ProcessStartup adds: a whole launch of the editor binary. BM_Quit
// times the main window's close: the settings written to the profile and the documents closed.

#include "app/EmblazerApp.h"
#include "app/MainFrame.h"
#include "BenchQtMain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#ifndef EMBLAZER_SOURCE_DIR
#define EMBLAZER_SOURCE_DIR "."
#endif

namespace {

struct Installation {
    QTemporaryDir dir;
    QString registry;

    Installation()
    {
        const QString from = QStringLiteral(EMBLAZER_SOURCE_DIR "/data/install");
        const QString to = dir.filePath("install/");
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
        {
            const QString file = it.next();
            const QString target = to + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
        registry = dir.filePath("registry.ini");
        QFile out(registry);
        out.open(QIODevice::WriteOnly);
        out.write(QStringLiteral("[Emblazer]\nApplication Name=Emblazer\nVersion=1.0\nPath=%1\n"
                                 "HtmlHelpFile=Emblazer.html\nAutodetect=Autodetect.cfg\nHeaderNewFile=NewLogo.hdr\n")
                      .arg(to)
                      .toUtf8());
        qputenv("EMBLAZER_REGISTRY", registry.toLocal8Bit());
        qputenv("EMBLAZER_PROFILE", dir.filePath("profile.ini").toLocal8Bit());
        QDir::setCurrent(dir.path());
    }
};

Installation& TheInstallation()
{
    static Installation installation;
    return installation;
}

void BM_StartupToMainWindowShown(benchmark::State& state)
{
    TheInstallation();
    for (auto _ : state)
    {
        auto app = std::make_unique<CEmblazerApp>();
        if (!app->InitInstance())
        {
            state.SkipWithError("the start failed");
            return;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(app->GetMainFrame()->GetMainWindow()->isVisible());
        state.PauseTiming();
        app.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToMainWindowShown)->Unit(benchmark::kMillisecond);

void BM_Quit(benchmark::State& state)
{
    TheInstallation();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto app = std::make_unique<CEmblazerApp>();
        if (!app->InitInstance())
        {
            state.SkipWithError("the start failed");
            return;
        }
        QApplication::processEvents();
        state.ResumeTiming();
        benchmark::DoNotOptimize(app->GetMainFrame()->OnClose());
        state.PauseTiming();
        app.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Quit)->Unit(benchmark::kMillisecond);

// A whole launch of the editor binary, timed to the first shown frame (the editor says "shown" once
// the events of its first show are handled); the quit that follows (the profile written, the
// documents closed, the process ended) is the counter quit_ms, apart. EMBLAZER_BINARY_DIR names the
// build.
void BM_ProcessStartup(benchmark::State& state)
{
    TheInstallation();
    const QString binary = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR")) + QStringLiteral("/src/emblazer");
    if (!QFileInfo(binary).isExecutable())
    {
        state.SkipWithError("set EMBLAZER_BINARY_DIR to the build folder");
        return;
    }
    double quitSeconds = 0;
    for (auto _ : state)
    {
        QProcess process;
        process.setProgram(binary);
        process.setArguments({QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EMBLAZER_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        process.start();
        while (!process.canReadLine() && process.waitForReadyRead(10000))
        {
        }
        const qint64 shown = clock.nsecsElapsed();
        if (!process.readLine().startsWith("shown") || !process.waitForFinished(10000) || process.exitCode() != 0)
        {
            process.kill();
            process.waitForFinished();
            state.SkipWithError("the editor did not start and end");
            return;
        }
        state.SetIterationTime(double(shown) / 1e9);
        quitSeconds += double(clock.nsecsElapsed() - shown) / 1e9;
    }
    state.counters["quit_ms"] = 1000 * quitSeconds / double(state.iterations());
}
BENCHMARK(BM_ProcessStartup)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
