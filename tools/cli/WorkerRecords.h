// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the runner of several ports reads from its workers: whole lines of their standard error,
// the progress records among them, and the result record each prints on its standard output.
// Pure text code, so that any bytes a worker writes can be put to it.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace workerrecords {

// Takes the whole lines off the front of buffer (without their '\n'); with flush, a last line
// without its '\n' too. What is left in buffer is the start of a line still to come.
QList<QByteArray> TakeLines(QByteArray& buffer, bool flush);

// A progress record is the tag, a blank and a percentage: the percentage bounded to 0..100, or -1
// when the record carries no number (the progress window closed). Nothing when the line is no
// record, and for every line when the tag is empty (no progress is drawn).
std::optional<int> ProgressOf(const QByteArray& tag, const QByteArray& line);

// A worker's line as the runner writes it: marked with its port unless it names the port already.
QByteArray ForwardedLine(const QByteArray& port, const QByteArray& line);

struct Result {
    QJsonObject record; // port, exit, outcome, message and what the worker gave
    int code = 0;       // the worker's exit code as the run counts it, always one of cli::Exit
};

// The result of the worker for port from its standard output (its last line is its record) and
// how it ended. A worker that crashed, or ended with a code of no meaning, counts as a transfer
// cut; one that gave no record while saying it was done counts as failed; a record whose exit
// differs from the worker's exit code is corrected to the worse of the two. So the record never
// tells of more success than the code does.
Result ResultOf(const QString& port, const QByteArray& output, bool normalExit, int exitCode);

} // namespace workerrecords
