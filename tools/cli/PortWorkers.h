// SPDX-License-Identifier: Apache-2.0
#pragma once
// Several printers at once, for the runs that do not run in this process (InProcessJobs.h): one
// worker process per port, each running the same command on its own port (with its own
// user-interface thread, so that no job waits on another's held window), their lines forwarded
// with the port's name, their results collected; SIGINT and SIGTERM are passed on to every worker. The exit code is the highest of theirs. When standard error is a
// terminal, the workers' progress is one line there, each port with its percentage.

#include <QByteArray>
#include <QStringList>
#include <cstdio>

struct WorkerRun {
    QString command;       // detect, test or program
    QStringList arguments; // the command's arguments without --port, --ports-file and --json
    QStringList ports;
    bool json = false;
    int atOnce = 0; // the most workers running at the same time (0: one for every port)
};

int RunWorkers(const WorkerRun& run, std::FILE* out, std::FILE* err);

// A worker's environment names, in this variable, the tag that starts its progress records (see
// CConsoleUserInterface::SetProgressRecords); it is set only for workers whose runner draws them.
inline constexpr char kProgressTagVariable[] = "EMBLAZER_PROGRESS_TAG";
// The tag this process was given as a worker, or empty when none (or not one a runner makes).
QByteArray ProgressTagOfEnvironment();
