// SPDX-License-Identifier: Apache-2.0
#pragma once
// A logo bound to the printer emulator for the transfer benchmarks: a copy of a bundled printer
// file with the logo's height, the emulator on its line, the port mapped to that line, and the
// real application, document and view with Test Logo ready to run.

#include "app/EmblazerApp.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "framework/ScriptedUserInterface.h"

#include "SimEngine.h"
#include "SimRunner.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

// From the source folder CMake names, not __FILE__: a compiler cache may hand the compiler paths
// relative to the build folder, and the benchmark then found no printer file when run elsewhere.
inline QString BenchInstallDir()
{
    return QStringLiteral(EMBLAZER_SOURCE_DIR "/data/install/");
}

inline QByteArray BenchReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void BenchWriteAll(const QString& path, const QByteArray& data)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(data);
}

struct EmulatedPrinterBench {
    struct Setup {
        const char* model = "";
        int width = 576;
        int height = 200;
        DWORD logos = 0;     // NLoghi
        BYTE modelCode = 0;  // GSImodel
        const char* port = ""; // the port the view sends on, mapped to the emulator's line
        QByteArray extraLines; // appended to the printer file
        // The emulator; configPath and model are filled in, byteLog and fifoPath name files in
        // the bench's folder.
        sim::SimOptions printer;
        sim::RunnerOptions line;
    };

    explicit EmulatedPrinterBench(Setup setup)
    {
        const QString cfg = dir.filePath(QString::fromLatin1(setup.model) + ".cfg");
        QString text = QString::fromLatin1(BenchReadAll(BenchInstallDir() + "CfgFile/" + setup.model + ".cfg"));
        text.replace(QRegularExpression(QStringLiteral("^DotY = \\d+"), QRegularExpression::MultilineOption),
                     QStringLiteral("DotY = %1").arg(setup.height));
        BenchWriteAll(cfg, text.toLatin1() + setup.extraLines);

        setup.printer.configPath = cfg;
        setup.printer.model = setup.model;
        if (!setup.printer.byteLog.isEmpty())
            setup.printer.byteLog = dir.filePath(setup.printer.byteLog);
        engine = std::make_unique<sim::SimEngine>(setup.printer);
        engine->Load();
        if (!setup.line.fifoPath.isEmpty())
            setup.line.fifoPath = dir.filePath(setup.line.fifoPath);
        runner = std::make_unique<sim::SimRunner>(*engine, setup.line);
        runner->Open();
        runner->StartThread();
        BenchWriteAll(dir.filePath("registry.ini"),
                      QByteArray("[Ports]\n") + setup.port + "=" + runner->DevicePath().toUtf8() + "\n");
        qputenv("EMBLAZER_REGISTRY", dir.filePath("registry.ini").toUtf8());

        app = std::make_unique<CEmblazerApp>();
        app->m_strPath = dir.path() + "/";
        app->m_logFile.CreateLogFile(nullptr, CString(dir.filePath("Emblazer.log")));
        app->m_pAutodetectCfg = std::make_unique<CLoadCfgPrnFile>();
        app->m_pAutodetectCfg->LoadPublicCfgFile(CString(BenchInstallDir() + "Autodetect.cfg"));
        app->m_pCfgFileApp = std::make_unique<CLoadCfgFileAppEx>(nullptr, CString(dir.path() + "/"), "app.cfg");

        QImage image(setup.width, setup.height, QImage::Format_Mono);
        image.fill(1);
        for (int y = 0; y < setup.height; y += 2)
            for (int x = y % 7; x < setup.width; x += 3)
                image.setPixel(x, y, 0);
        image.save(dir.filePath("logo.bmp"), "BMP");
        doc = std::make_unique<CEmblazerDoc>();
        doc->m_cfgPrn.LoadPublicCfgFile(CString(cfg));
        doc->OnOpenDocument(CString(dir.filePath("logo.bmp")));
        doc->SetTitle("logo.bmp");
        doc->m_strModel = setup.model;
        doc->m_dwDotX = DWORD(setup.width);
        doc->m_dwDotY = DWORD(setup.height);
        doc->m_dwNLoghi = setup.logos;
        doc->m_bGSImodel = setup.modelCode;
        doc->m_strPortStatus = setup.port;
        view = std::make_unique<CEmblazerView>();
        view->SetDocument(doc.get());
        view->OnInitialUpdate();
        view->Link().m_bShowInitDialog = FALSE;
    }

    ~EmulatedPrinterBench()
    {
        view->OnDestroy();
        doc->RemoveView(view.get());
        view.reset();
        doc.reset();
        runner->Join();
        app.reset();
        qunsetenv("EMBLAZER_REGISTRY");
    }

    QTemporaryDir dir;
    ScopedScriptedUi ui;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;
    std::unique_ptr<CEmblazerApp> app;
    std::unique_ptr<CEmblazerDoc> doc;
    std::unique_ptr<CEmblazerView> view;
};

// Runs `once` an iteration: its milliseconds are the iteration's time, a negative answer ends the
// benchmark with `failure`. The mean milliseconds of the runs, or -1 when it ended so.
template <class Once>
double TimeEachRun(benchmark::State& state, const char* failure, Once once)
{
    double total = 0;
    int runs = 0;
    for (auto _ : state)
    {
        const double ms = once();
        if (ms < 0)
        {
            state.SkipWithError(failure);
            return -1;
        }
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++runs;
    }
    return runs ? total / runs : 0;
}
