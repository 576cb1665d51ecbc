#pragma once
// Several printers at once: one worker process per port, each running the same command on its
// own port (with its own user-interface thread, so that no job waits on another's held window),
// their lines forwarded with the port's name, their results collected; SIGINT and SIGTERM are
// passed on to every worker. The exit code is the highest of theirs.

#include <QStringList>
#include <cstdio>

struct WorkerRun {
    QString command;       // detect, test or program
    QStringList arguments; // the command's arguments without --port, --ports-file and --json
    QStringList ports;
    bool json = false;
};

int RunWorkers(const WorkerRun& run, std::FILE* out, std::FILE* err);
