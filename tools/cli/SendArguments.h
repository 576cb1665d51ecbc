// SPDX-License-Identifier: Apache-2.0
#pragma once
// The arguments of the send commands (detect, test, program, print), read without touching a port
// or a printer. The runner of several ports hands each worker the arguments it was given, so that
// the worker reads the same request from them.

#include "PortJob.h"
#include <QString>
#include <QStringList>

struct SendArguments {
    SendRequest request;
    QStringList ports;      // --port values and the lines of --ports-file, as given (not resolved)
    QStringList workerArgs; // the arguments without --port, --ports-file and --json
    QString installation;
    bool json = false, yes = false, no = false;
    int jobs = 0;           // --jobs: how many ports run at once (0: all of them)
    bool help = false;      // -h or --help: nothing else was read
};

// Reads the arguments of command. kDone when the call may go on (or asked for help); otherwise the
// exit code, with the sentence that says why in error. A --ports-file is read here; a logo named is
// checked to be a regular file (kRefused when it is not), except "-", standard input, which the
// run reads.
int ParseSendArguments(const QString& command, const QStringList& args, SendArguments& parsed, QString& error);

// Whether the arguments ask for JSON results (--json before any "--"), read even from arguments
// that cannot be taken, so that their refusal can be given as JSON too.
bool AsksForJson(const QStringList& args);
