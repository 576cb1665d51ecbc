// SPDX-License-Identifier: Apache-2.0
#pragma once
// An emulated printer on a real pseudo-terminal (or FIFO), running in-process, with a registry file
// whose [Ports] section maps COM9, USB1 and LPT3 to it. Shared by the port and emulator tests.

#include "SimEngine.h"
#include "SimRunner.h"
#include "libs/config/LoadCfgPrnFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace rig {

// A serial model with RAM and flash: plain raster, numbered transfer into RAM, CmdRAMFlash to store.
inline QByteArray Brix744Config(int dotX = 64, int dotY = 16)
{
    // The default size of 64 by 16 dots makes a raster of 128 bytes, small enough for quick
    // transfers.
    return QStringLiteral("NLoghi = 4\nDotX = %1\nDotY = %2\nGSImodel = 0x4A\nPrnLogoFlash = 1\n"
                          "ParallelInterface = 1\nUSBInterface = 1\n"
                          "CmdTxLogo = 1B 2A 52\nCmdTxLogo1 = 1B 2A 31\nCmdTxLogo2 = 1B 2A 32\n"
                          "CmdTxLogo3 = 1B 2A 33\nCmdTxLogo4 = 1B 2A 34\n"
                          "CmdRAMFlash = 1C 71 00 00\nCmdFlashRAM = 1C 72 00\nCmdPrtRAM = 1C 70 00\n"
                          "CmdPrtLogo1 = 1C 70 01\nCmdPrtLogo2 = 1C 70 02\nCmdPrtLogo3 = 1C 70 03\nCmdPrtLogo4 = 1C 70 04\n"
                          "Ctotcut = 1B 69\nCsubmodel = 1D 49 04\n")
        .arg(dotX)
        .arg(dotY)
        .toLatin1();
}

class SimRig {
public:
    SimRig()
    {
        m_oldRegistry = qgetenv("EMBLAZER_REGISTRY");
        // Kept apart from the value, because qgetenv gives an empty array both for an unset
        // variable and for an empty one, and the destructor must restore the right one of the two.
        m_hadRegistry = qEnvironmentVariableIsSet("EMBLAZER_REGISTRY");
        link = m_dir.filePath(QStringLiteral("tty-com9"));
        fifo = m_dir.filePath(QStringLiteral("lpt3"));
        const QString registry = m_dir.filePath(QStringLiteral("registry.ini"));
        testing_support::WriteFile(registry, QStringLiteral("[Ports]\nCOM9=%1\nUSB1=%1\nLPT3=%2\n").arg(link, fifo).toLatin1());
        qputenv("EMBLAZER_REGISTRY", registry.toLocal8Bit());
    }
    ~SimRig()
    {
        // Needed before the members go: m_dir is declared after engine and runner, so it is
        // destroyed first, and the printer would lose its files while still running.
        Stop();
        if (m_hadRegistry)
            qputenv("EMBLAZER_REGISTRY", m_oldRegistry);
        else
            qunsetenv("EMBLAZER_REGISTRY");
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // Writes the model's configuration and loads it into cfg (what the program hands the port objects).
    QString WriteConfig(const QString& model, const QByteArray& text)
    {
        const QString path = m_dir.filePath(model + QStringLiteral(".cfg"));
        testing_support::WriteFile(path, text);
        cfg.LoadPublicCfgFile(CString(path));
        return path;
    }

    bool Start(const QString& model, const QByteArray& config, sim::SimOptions options = {},
               sim::RunnerOptions runnerOptions = {})
    {
        // Lets one rig be started again. The state file and ticket folder keep their default
        // paths, so a second printer gets the same ones unless the options name others.
        Stop();
        options.configPath = WriteConfig(model, config);
        if (options.stateFile.isEmpty())
            options.stateFile = m_dir.filePath(QStringLiteral("state.json"));
        if (options.outputDir.isEmpty())
            options.outputDir = m_dir.filePath(QStringLiteral("tickets"));
        if (runnerOptions.fifo)
            runnerOptions.fifoPath = fifo;
        else
            runnerOptions.linkPath = link;
        // The runner is built on a reference to this engine, so the engine comes first here and is
        // released last in Stop.
        engine = std::make_unique<sim::SimEngine>(options);
        if (!engine->Load())
            return false;
        runner = std::make_unique<sim::SimRunner>(*engine, runnerOptions);
        if (!runner->Open())
            return false;
        runner->StartThread();
        return true;
    }

    void Stop()
    {
        if (runner)
            runner->Join();
        runner.reset();
        engine.reset();
    }

    // Runs fn on the engine through the runner and returns its result by value. It needs a runner,
    // so it must not be called before Start or after Stop, and T must have a default value.
    template <typename T>
    T Read(const std::function<T(sim::SimEngine&)>& fn)
    {
        T value{};
        runner->WithEngine([&](sim::SimEngine& e) { value = fn(e); });
        return value;
    }
    QStringList Log() { return Read<QStringList>([](sim::SimEngine& e) { return e.LogLines(); }); }

    QString link;
    QString fifo;
    CLoadCfgPrnFile cfg;
    std::unique_ptr<sim::SimEngine> engine;
    std::unique_ptr<sim::SimRunner> runner;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRegistry;
    bool m_hadRegistry = false;
};

// A one-way printer behind the FIFO that LPT3 names.
inline bool StartParallelPrinter(SimRig& rig)
{
    sim::SimOptions o;
    o.parallel = true;
    o.lineSpeed = false;
    sim::RunnerOptions r;
    r.fifo = true;
    return rig.Start("BRIX744", Brix744Config(), o, r);
}

} // namespace rig
