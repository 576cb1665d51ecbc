// SPDX-License-Identifier: Apache-2.0
// --version and --help of the installed programs, run as a user runs them.

#include "ProgramVersion.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// The build directory named by the environment takes precedence over the path compiled in. An
// unset variable and an empty one both read as an empty string, so both fall back to the compiled
// path.
QString BuildDir()
{
    QString build = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR"));
    return build.isEmpty() ? QStringLiteral(EMBLAZER_BINARY_DIR) : build;
}

struct ProgramRun {
    // Stays at -1 unless the program ended normally, so a crash cannot pass for the exit code 0
    // the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program with no display of any kind: an answer that needs a window cannot come.
ProgramRun RunWithoutDisplay(const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The rest of the environment is kept, since the program may need it to start. These three
    // could give it a display or name another Qt platform.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    process.start(program, args);
    // Gives the program an end of file on its standard input, so a read there cannot hold it until
    // the time-out.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    ProgramRun run;
    // QProcess gives a meaningful exit code after a normal exit alone, hence the check of the exit
    // status first.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(ProgramInformation, EveryProgramPrintsItsNameAndTheProjectVersion)
{
    const struct {
        const char* path;
        const char* name;
    } programs[] = {{"/src/emblazer", "emblazer"},
                    {"/tools/cli/emblazer-cli", "emblazer-cli"},
                    {"/tools/printer-emulator/emblazer-printer-sim", "emblazer-printer-sim"}};
    for (const auto& p : programs)
    {
        SCOPED_TRACE(p.name);
        const ProgramRun run = RunWithoutDisplay(BuildDir() + p.path, {"--version"});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The whole output is compared, so a notice before the version line or a second line after
        // it fails the test.
        EXPECT_EQ(run.out, QString("%1 %2\n").arg(p.name, EMBLAZER_VERSION));
    }
}

TEST(ProgramInformation, EditorHelpPrintsItsOptionsWithoutOpeningAWindow)
{
    for (const char* option : {"--help", "-h"})
    {
        SCOPED_TRACE(option);
        const ProgramRun run = RunWithoutDisplay(BuildDir() + "/src/emblazer", {option});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith("Usage: emblazer [OPTIONS] [FILE]\n")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains("--version"));
    }
}

} // namespace
