// SPDX-License-Identifier: Apache-2.0
// emblazer-cli check-config, run as a user runs it.

#include "CliProgram.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::InstallDir;
using testing_support::WriteFile;

namespace {

// Starts the command-line program's check-config on real files and compares its exit status and
// its output with what a user should see. The runs cover three outcomes: 0 when every file is
// clean, 3 when a file has problems or cannot be read, and 2 when no file is named.
struct CheckRun {
    int status = -1;
    QString out, err;
};

CheckRun CheckConfig(const QStringList& args)
{
    QProcess p;
    p.start(CliProgram(), QStringList{"check-config"} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(CliCheckConfig, BundledFilesAreCleanAndABrokenOneIsNamedLineByLine)
{
    const QDir folder(InstallDir() + "CfgFile");
    QStringList files;
    for (const QString& name : folder.entryList({"*.cfg"}, QDir::Files))
        files << folder.filePath(name);
    const CheckRun clean = CheckConfig(files);
    EXPECT_EQ(clean.status, 0) << clean.out.toStdString();
    // One "ok" line for each file, so a file passed over in silence fails the test.
    EXPECT_EQ(clean.out.count(": ok\n"), files.size());

    QTemporaryDir dir;
    const QString broken = dir.filePath("BROKEN.cfg");
    ASSERT_TRUE(WriteFile(broken, "NLoghi = 1\nDotX = 576\nDotY = 120\nGSImodel = 1\nCmdTxLogo = 1D 2A 48 10\n"
                                  "CmdPrtLogo1 = 1C 70 01 00\nCtotcut = 1D 56 00\nCutter = 1\n"));
    // The clean file stands first and the missing one last, which shows that reports keep the
    // order of the arguments and that a bad file does not stop the check of the next.
    const CheckRun run = CheckConfig({files.first(), broken, dir.filePath("missing.cfg")});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out.toStdString(),
              (files.first() + ": ok\n" + broken
               + ":5: CmdTxLogo defines a logo of 576 × 128 dots, DotX × DotY is 576 × 120 dots\n" + broken
               + ":8: Cutter is not a key of a printer file\n" + dir.filePath("missing.cfg")
               + ": is not a readable printer file (missing, not a regular file, over 1 MiB, or no 'Key = Value' line)\n")
                  .toStdString());

    const CheckRun none = CheckConfig({});
    EXPECT_EQ(none.status, 2);
    EXPECT_TRUE(none.err.contains("check-config needs one printer configuration file or more"));
}
