// Start-up of the editor: from the application object's start to the main window shown, with
// its menus, toolbar, five palettes and status bar, on a copy of the bundled installation.
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set); the Qt library's own start is outside
// the measurement, which BM_ProcessStartup adds: a whole launch of the editor binary.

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

// A whole launch: the editor binary started, shown, and told to quit by the window system's
// close as soon as it is up. EMBLAZER_BINARY_DIR names the build.
void BM_ProcessStartup(benchmark::State& state)
{
    TheInstallation();
    const QString binary = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR")) + QStringLiteral("/src/emblazer");
    if (!QFileInfo(binary).isExecutable())
    {
        state.SkipWithError("set EMBLAZER_BINARY_DIR to the build folder");
        return;
    }
    for (auto _ : state)
    {
        QProcess process;
        process.setProgram(binary);
        process.setArguments({QStringLiteral("-platform"), QStringLiteral("offscreen")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("EMBLAZER_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start();
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
        {
            state.SkipWithError("the editor did not start and end");
            return;
        }
    }
}
BENCHMARK(BM_ProcessStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
