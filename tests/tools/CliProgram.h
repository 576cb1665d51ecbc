// SPDX-License-Identifier: Apache-2.0
#pragma once
// The command-line program of this build: EMBLAZER_BINARY_DIR names the build (ctest sets it),
// else the folder the tests were built in.

#include "document/BmpFile.h"
#include "support/TestSupport.h"
#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

inline QString CliProgram()
{
    QString build = QString::fromLocal8Bit(qgetenv("EMBLAZER_BINARY_DIR"));
    if (build.isEmpty())
        build = EMBLAZER_BINARY_DIR;
    return build + "/tools/cli/emblazer-cli";
}

// What a run of the program gave: its exit code (-1 when it did not end normally) and its output.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// The outcome of a run that has ended.
inline Outcome Collect(QProcess& process)
{
    Outcome run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The files most runs take, written into dir: plain.cfg, a plain-form model of 16 x 2 dots with an
// unnumbered transfer command, and logo.bmp, black except the top-left dot.
inline void WritePlainPrinterAndLogo(const QTemporaryDir& dir)
{
    testing_support::WriteFile(dir.filePath("plain.cfg"),
                               "Model = PLAINPRN\nDotX = 16\nDotY = 2\nCmdTxLogo = 1D 2A 02 02\n");
    QImage logo(16, 2, QImage::Format_RGB32);
    logo.fill(qRgb(0, 0, 0));
    logo.setPixel(0, 0, qRgb(255, 255, 255));
    testing_support::WriteFile(dir.filePath("logo.bmp"), bmpfile::EncodeMonochromeBmp(logo));
}
