// SPDX-License-Identifier: Apache-2.0
#pragma once
// The jobs of one call that run in this process, each on its own sender (and that sender's worker
// thread), sharing the console: one port's job, or a fleet of network printers on which Test or
// Program runs by a model named. Such a job holds this thread for nothing but its preparation (the
// logo opened, the printer file read): the connection, the transfer and the store are its worker's.
// Every other run of several ports goes to worker processes (PortWorkers.h), since detection, the
// serial line's speed search, Print Logo and the printer's memory commands hold this thread while
// they wait on the printer.

#include "PortJob.h"
#include <QStringList>
#include <vector>

// Whether the jobs of request on ports run in this process (RunJobsInProcess) rather than in
// workers of their own.
bool RunsInProcess(const SendRequest& request, const QStringList& ports);

struct InProcessRun {
    std::vector<PortResult> results; // one a port, in the order of the ports
    bool cancelled = false;          // a SIGINT or SIGTERM came
    bool workerLeftRunning = false;  // a job's worker outlived every bound (see PortJob::Finish)
};

// Runs the command on every port, at most atOnce jobs at a time (0: all at once): each one that
// ends is finished at once (its link closed, its printer free for another client) and the next port
// is prepared and started. SIGINT and SIGTERM cancel the jobs running; the ports not reached end
// cancelled. The console's labels name the ports when there are several.
InProcessRun RunJobsInProcess(const SendRequest& request, const QStringList& ports, int atOnce,
                              CConsoleUserInterface& console);
