// SPDX-License-Identifier: Apache-2.0
// scripts/run as a user starts it, on this build (named by its absolute folder) and a run folder of
// its own; the editor ends as soon as its window is up.

#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Runs the start script in a child process with a controlled environment, then judges the run by
// its exit code, its output and the files it leaves in the run folder. Each test makes a temporary
// folder that serves as home and holds the run folder, so settings and logs stay apart from the
// user's own. One test expects the emulators, the registry file and the editor's logs to appear;
// the other gives one emulator an unknown model and expects the run to stop before the editor.
QString BinaryDir()
{
    // A value in the environment at run time wins over the folder compiled in.
    const QByteArray env = qgetenv("EMBLAZER_BINARY_DIR");
    return QDir(env.isEmpty() ? QStringLiteral(EMBLAZER_BINARY_DIR) : QString::fromLocal8Bit(env)).absolutePath();
}

// The exit code stays -1 when the script is killed after the time limit or ends by a crash, so
// neither can pass for a success.
struct ScriptRun {
    int exitCode = -1;
    QString output; // standard output and error
};

ScriptRun RunScript(const QString& runDir, const QString& home, const QStringList& settings)
{
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("BUILD_DIR", BinaryDir());
    env.insert("RUN_DIR", runDir);
    env.insert("EMBLAZER_SETUP", "0");
    env.insert("EMBLAZER_QUIT_WHEN_SHOWN", "1");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_STATE_HOME", home + "/.local/state");
    // Applied last, so a test's setting replaces a default above. The name ends at the first '=',
    // and everything after it is the value, further '=' signs included.
    for (const QString& s : settings)
        env.insert(s.section('=', 0, 0), s.section('=', 1));
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::MergedChannels);
    // From another folder: the script finds its clone by itself.
    script.setWorkingDirectory(home);
    script.start("bash", {SourceDir() + "/scripts/run"});
    ScriptRun run;
    // Five minutes in milliseconds.
    if (!script.waitForFinished(300000))
    {
        script.kill();
        // Collects the killed process, so that the QProcess is not destroyed while its child still
        // runs and the output so far can be read below.
        script.waitForFinished();
        run.output = "scripts/run did not end\n";
    }
    else
        run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.output += QString::fromLocal8Bit(script.readAll());
    return run;
}

} // namespace

TEST(RunScript, StartsTheEmulatorsAndTheEditorWithAnAbsoluteBuildFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString run = dir.filePath("run");
    const ScriptRun result = RunScript(run, dir.path(), {});
    ASSERT_EQ(result.exitCode, 0) << result.output.toStdString();
    // The NET1 text stops after the colon because the port number that follows is not fixed by the
    // test.
    for (const char* line : {"Printer emulator: ZT544 on COM9", "Printer emulator: MUX64 on LPT1", "Printer emulator: MUX64 on USB1",
                             "Printer emulator: MUX64 on NET1 (tcp://127.0.0.1:"})
        EXPECT_TRUE(result.output.contains(line)) << line << "\n" << result.output.toStdString();
    const QString registry = QString::fromUtf8(ReadFile(run + "/registry.ini"));
    EXPECT_TRUE(registry.contains("Path=" + run + "/\n")) << registry.toStdString();
    for (const QString& port : {QString("COM9=%1/tty-com9"), QString("LPT1=%1/lpt1"), QString("USB1=%1/usb1")})
        EXPECT_TRUE(registry.contains(port.arg(run))) << port.toStdString();
    // The newline in front ties the entry to the start of a line.
    EXPECT_TRUE(registry.contains("\nNET1=tcp://127.0.0.1:")) << registry.toStdString();
    EXPECT_TRUE(QFile::exists(run + "/EZDbgRel.log")) << "the editor ran in the run folder";
    EXPECT_TRUE(QFile::exists(run + "/state/Emblazer/Emblazer.log")) << "and kept its logs there";
}

TEST(RunScript, AnEmulatorThatDoesNotStartEndsTheRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString run = dir.filePath("run");
    const ScriptRun result = RunScript(run, dir.path(), {"EMBLAZER_SIM_LPT_MODEL=NOSUCH"});
    EXPECT_NE(result.exitCode, 0) << result.output.toStdString();
    EXPECT_TRUE(result.output.contains("the printer emulator for LPT1 (NOSUCH) did not start")) << result.output.toStdString();
    // The failure message says "for LPT1", so "on LPT1" can only come from a line that reports a
    // start.
    EXPECT_FALSE(result.output.contains("on LPT1")) << "never reported as started";
    EXPECT_FALSE(result.output.contains("on USB1"));
    EXPECT_FALSE(QFile::exists(run + "/EZDbgRel.log")) << "the editor was not started";
}
