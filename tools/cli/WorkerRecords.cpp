// SPDX-License-Identifier: Apache-2.0
#include "WorkerRecords.h"

#include "ExitCodes.h"
#include <QJsonDocument>
#include <algorithm>

namespace workerrecords {

namespace {

// Cuts what a worker writes into lines, tells progress from messages, and settles its final record
// against the way its process ended. TakeLines keeps an unfinished line in the caller's buffer, so
// the same buffer has to be passed again as bytes arrive. ResultOf relies on the exit codes
// forming one range whose larger values are worse.
bool IsExitCode(int code)
{
    return code >= cli::kDone && code <= cli::kCancelled;
}

} // namespace

QList<QByteArray> TakeLines(QByteArray& buffer, bool flush)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end; (end = buffer.indexOf('\n', start)) >= 0; start = end + 1)
        lines << buffer.mid(start, end - start);
    // From "a\nb" the loop takes "a" and leaves start at 2; flush then takes "b", which otherwise
    // stays in buffer.
    if (flush && start < buffer.size())
    {
        lines << buffer.mid(start);
        start = buffer.size();
    }
    buffer.remove(0, start);
    return lines;
}

std::optional<int> ProgressOf(const QByteArray& tag, const QByteArray& line)
{
    if (tag.isEmpty() || !line.startsWith(tag + ' '))
        return std::nullopt;
    bool ok = false;
    const int percent = line.mid(tag.size() + 1).toInt(&ok);
    // A number is clamped, so -5 becomes 0 and -1 can only mean an unreadable one.
    return ok ? std::clamp(percent, 0, 100) : -1;
}

QByteArray ForwardedLine(const QByteArray& port, const QByteArray& line)
{
    return line.startsWith("emblazer-cli: " + port + ": ") ? line : port + ": " + line;
}

Result ResultOf(const QString& port, const QByteArray& output, bool normalExit, int exitCode)
{
    int code = normalExit && IsExitCode(exitCode) ? exitCode : int(cli::kTransferFailed);
    QByteArray last;
    for (const QByteArray& line : output.split('\n'))
        if (!line.trimmed().isEmpty())
            last = line.trimmed();
    // Text that is no JSON object becomes an empty object here and is treated like no output.
    QJsonObject record = QJsonDocument::fromJson(last).object();
    if (record.isEmpty())
    {
        if (code == cli::kDone)
            code = cli::kFailed;
        return {{{"port", port},
                 {"exit", code},
                 {"outcome", cli::OutcomeName(code)},
                 {"message", QString("the worker for %1 gave no result").arg(port)}},
                code};
    }
    const QJsonValue said = record.value("exit");
    // toInt(-1) gives -1 for a fraction such as 2.5, so that record counts as kFailed.
    const int recorded = said.isDouble() && IsExitCode(said.toInt(-1)) && said.toDouble() == said.toInt(-1)
        ? said.toInt()
        : int(cli::kFailed);
    if (recorded != code || !said.isDouble() || said.toDouble() != code)
    {
        code = std::max(code, recorded);
        record.insert("exit", code);
    }
    if (code != cli::kDone && record.value("message").toString().isEmpty())
        record.insert("message", QString("the worker for %1 ended with exit %2").arg(port).arg(code));
    record.insert("outcome", cli::OutcomeName(code));
    return {record, code};
}

} // namespace workerrecords
