// SPDX-License-Identifier: Apache-2.0
// What the runner of several ports reads from a worker: its standard error cut into lines however
// the pipe delivers it, the progress records among them, and its result record on standard output
// with the way it ended. No record tells of more success than the exit code it comes with.
//
// Input: how the worker ended (normal exit or not, one byte), its exit code (one byte), the sizes
// of the pieces its standard error arrives in (one byte), then its standard error and its standard
// output, separated by the first NUL byte.

#include "ExitCodes.h"
#include "FuzzSeeds.h"
#include "WorkerRecords.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

const QByteArray kTag = "emblazer-progress-00112233445566778899aabbccddeeff";

std::vector<QByteArray> Seeds()
{
    const QByteArray err = kTag + " 0\n" + kTag + " 40\n" + kTag + " \n" + kTag + " 250\n"
        + "Emblazer: Logo successfully programmed to printer.\n"
        + "emblazer-cli: COM1: the printer refused the store (exit 6: store refused)\n" + kTag + " -3\nno end";
    const QByteArray done = R"({"port":"COM1","model":"ZT544","exit":0,"outcome":"done","bytes":5000,"ms":800})";
    const QByteArray refused = R"({"port":"COM1","exit":6,"outcome":"store refused","message":"refused"})";
    return {QByteArray("\x01\x00\x07", 3) + err + '\0' + done + '\n',
            QByteArray("\x01\x06\x01", 3) + err + '\0' + done,
            QByteArray("\x00\x00\x20", 3) + err + '\0' + done,
            QByteArray("\x01\x00\x05", 3) + '\0',
            QByteArray("\x01\x06\x40", 3) + '\0' + "warning\n" + refused + "\n\n",
            QByteArray("\x01\x7F\x03", 3) + kTag + " 99" + '\0' + R"({"exit":1.5})",
            // The key spelt with an escape is still the record's exit.
            QByteArray("\x01\x00\x07", 3) + '\0' + R"({"port":"COM1","ex\u0069t":0,"outcome":"done"})" + '\n'};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool normalExit = data[0] & 1;
    const int exitCode = data[1];
    const qsizetype piece = qsizetype(data[2]) + 1;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    const qsizetype split = rest.indexOf('\0');
    const QByteArray err = split < 0 ? rest : rest.left(split);
    const QByteArray out = split < 0 ? QByteArray() : rest.mid(split + 1);
    const QByteArray port = "COM1";

    // Standard error in pieces: the lines taken, joined again, are what arrived.
    QByteArray buffer, rebuilt;
    for (qsizetype at = 0; at < err.size() || at == 0; at += piece)
    {
        buffer += err.mid(at, piece);
        const bool last = at + piece >= err.size();
        for (const QByteArray& line : workerrecords::TakeLines(buffer, last))
        {
            Check(!line.contains('\n'));
            rebuilt += line + '\n';
            const std::optional<int> percent = workerrecords::ProgressOf(kTag, line);
            Check(percent.has_value() == line.startsWith(kTag + ' '));
            Check(!percent || (*percent >= -1 && *percent <= 100));
            Check(!workerrecords::ProgressOf(QByteArray(), line));
            const QByteArray forwarded = workerrecords::ForwardedLine(port, line);
            Check(forwarded.endsWith(line) && (forwarded.startsWith(port + ": ") || forwarded.startsWith("emblazer-cli: " + port + ": ")));
        }
        Check(!buffer.contains('\n') && (!last || buffer.isEmpty()));
        if (err.isEmpty())
            break;
    }
    Check(rebuilt == err + (err.isEmpty() || err.endsWith('\n') ? "" : "\n"));

    const workerrecords::Result result = workerrecords::ResultOf(QString::fromLatin1(port), out, normalExit, exitCode);
    const int code = result.code;
    Check(code >= cli::kDone && code <= cli::kCancelled);
    Check(result.record.value("exit").toDouble() == code
          && result.record.value("outcome").toString() == QLatin1String(cli::OutcomeName(code)));
    // Success only when the worker ended normally with 0 and said so itself: its last line is a
    // record whose exit is 0 (however its text spells the key).
    QByteArray lastLine;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty())
            lastLine = line.trimmed();
    const QJsonValue said = QJsonDocument::fromJson(lastLine).object().value("exit");
    if (code == cli::kDone)
        Check(normalExit && exitCode == 0 && said.isDouble() && said.toDouble() == 0);
    else
        Check(!result.record.value("message").toString().isEmpty());
    if (normalExit && exitCode >= cli::kDone && exitCode <= cli::kCancelled)
        Check(code >= exitCode);
    else
        Check(code >= cli::kTransferFailed);
    // The record prints as one line.
    Check(!QJsonDocument(result.record).toJson(QJsonDocument::Compact).contains('\n'));
    return 0;
}
