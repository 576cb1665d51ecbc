// SPDX-License-Identifier: Apache-2.0
#include "PortWorkers.h"

#include "ExitCodes.h"
#include "ProgressText.h"
#include "TermSignals.h"
#include "WorkerRecords.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <cctype>
#include <csignal>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kTagStart[] = "emblazer-progress-";
constexpr int kTagRandomBytes = 16;

struct Worker {
    QString port;
    std::unique_ptr<QProcess> process;
    QByteArray errBuffer;
    bool finished = false;
    int percent = -1; // while the worker's progress window is open; -1 otherwise
    bool notStarted = false; // a signal came before its turn
};

// The workers' percentages in port order, each after its port.
QByteArray ProgressLineOf(const std::vector<Worker>& workers, int columns)
{
    QList<QByteArray> entries;
    for (const Worker& w : workers)
        if (w.percent >= 0)
            entries << w.port.toLocal8Bit() + ' ' + QByteArray::number(w.percent) + '%';
    return ProgressText(entries, columns);
}

// The workers' progress on the runner's terminal, redrawn in place; erased before any other line
// is written and once the workers have ended, so that it never mixes with them.
class ProgressLine {
public:
    ProgressLine(std::FILE* err, QByteArray tag) : m_err(err), m_tag(std::move(tag)) {}

    // The workers' record tag; empty when there is no line to draw.
    const QByteArray& Tag() const { return m_tag; }

    void Draw(const std::vector<Worker>& workers)
    {
        if (m_tag.isEmpty() || m_bEnded)
            return;
        const QByteArray text = ProgressLineOf(workers, TerminalColumns(m_err));
        if (text == m_drawn)
            return;
        std::fprintf(m_err, "\r\033[K%s", text.constData());
        m_drawn = text;
    }

    void Erase()
    {
        if (!m_drawn.isEmpty())
            std::fputs("\r\033[K", m_err);
        m_drawn.clear();
    }

    void End()
    {
        Erase();
        std::fflush(m_err);
        // From here on Draw does nothing, so the last Forward of each worker cannot put the line
        // back among the results.
        m_bEnded = true;
    }

private:
    std::FILE* m_err;
    QByteArray m_tag;
    QByteArray m_drawn;
    bool m_bEnded = false;
};

// Whole lines of a worker's standard error, each marked with its port unless it names it already;
// its progress records go to the progress line instead.
void Forward(Worker& w, const std::vector<Worker>& workers, ProgressLine& progress, std::FILE* err, bool flush)
{
    // What follows the last newline waits in errBuffer for the next call, since a read can end in
    // the middle of a line; flush hands it over at the end.
    w.errBuffer += w.process->readAllStandardError();
    const QByteArray port = w.port.toLocal8Bit();
    for (const QByteArray& line : workerrecords::TakeLines(w.errBuffer, flush))
    {
        if (const std::optional<int> percent = workerrecords::ProgressOf(progress.Tag(), line))
        {
            w.percent = *percent;
            progress.Draw(workers);
            continue;
        }
        // The line is erased once per forwarded line and drawn again after the loop, below the
        // text.
        progress.Erase();
        std::fprintf(err, "%s\n", workerrecords::ForwardedLine(port, line).constData());
    }
    progress.Draw(workers);
    std::fflush(err);
}

QByteArray NewProgressTag()
{
    QByteArray random(kTagRandomBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(random.data()), kTagRandomBytes / 4);
    return kTagStart + random.toHex();
}

} // namespace

QByteArray ProgressTagOfEnvironment()
{
    const QByteArray tag = qgetenv(kProgressTagVariable);
    // sizeof counts the terminating zero, hence the minus one. The rest must be two hex digits for
    // each random byte, 32 in all; otherwise the result is empty, as if no tag were set.
    const QByteArray random = tag.mid(qsizetype(sizeof kTagStart) - 1);
    if (!tag.startsWith(kTagStart) || random.size() != 2 * kTagRandomBytes)
        return QByteArray();
    for (const char c : random)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return QByteArray();
    return tag;
}

int RunWorkers(const WorkerRun& run, std::FILE* out, std::FILE* err)
{
    std::vector<Worker> workers(size_t(run.ports.size()));
    // Only a terminal gets the progress: the workers tell it in records only the runner knows.
    ProgressLine progress(err, isatty(fileno(err)) ? NewProgressTag() : QByteArray());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(kProgressTagVariable);
    if (!progress.Tag().isEmpty())
        environment.insert(kProgressTagVariable, QString::fromLatin1(progress.Tag()));
    QEventLoop loop;
    int left = int(workers.size());
    // Workers start in port order, at most atOnce at a time: each one that ends starts the next.
    size_t next = 0;
    const size_t atOnce = run.atOnce > 0 ? size_t(run.atOnce) : workers.size();
    std::function<void()> startNext;
    for (size_t i = 0; i < workers.size(); ++i)
    {
        Worker& w = workers[i];
        w.port = run.ports[qsizetype(i)];
        w.process = std::make_unique<QProcess>();
        w.process->setProcessEnvironment(environment);
        QObject::connect(w.process.get(), &QProcess::readyReadStandardError,
                         [&w, &workers, &progress, err] { Forward(w, workers, progress, err, false); });
        QObject::connect(w.process.get(), &QProcess::errorOccurred, [&w, &left, &loop, &startNext](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart || w.finished)
                return;
            w.finished = true;
            if (--left == 0)
                loop.quit();
            else
                startNext();
        });
        QObject::connect(w.process.get(), &QProcess::finished, [&w, &workers, &progress, &left, &loop, &startNext, err] {
            Forward(w, workers, progress, err, false);
            w.percent = -1;
            progress.Draw(workers);
            std::fflush(err);
            w.finished = true;
            if (--left == 0)
                loop.quit();
            else
                startNext();
        });
    }

    bool stopping = false;
    const std::unique_ptr<QSocketNotifier> onSignals = CallOnTermSignals([&workers, &stopping] {
        // The ports not started yet are not started at all; they end cancelled.
        stopping = true;
        for (Worker& w : workers)
            if (!w.finished && w.process->processId() > 0)
                ::kill(pid_t(w.process->processId()), SIGTERM);
    });

    const auto running = [&workers, &next] {
        size_t count = 0;
        for (size_t i = 0; i < next; ++i)
            count += workers[i].finished ? 0 : 1;
        return count;
    };
    startNext = [&] {
        while (next < workers.size() && running() < atOnce)
        {
            Worker& w = workers[next++];
            if (stopping)
            {
                w.finished = true;
                w.notStarted = true;
                --left;
                continue;
            }
            // Not waited for: a fleet's workers start together, and one that cannot start is
            // told by its error.
            w.process->start(QCoreApplication::applicationFilePath(),
                             QStringList{run.command} << run.arguments << "--port" << w.port << "--json");
        }
        if (left == 0)
            loop.quit();
    };
    startNext();
    if (left > 0)
        loop.exec();
    progress.End();

    int worst = cli::kDone;
    for (Worker& w : workers)
    {
        Forward(w, workers, progress, err, true);
        auto [result, code] = workerrecords::ResultOf(w.port, w.process->readAllStandardOutput(),
                                                      w.process->exitStatus() == QProcess::NormalExit,
                                                      w.process->exitCode());
        if (w.notStarted)
        {
            code = cli::kCancelled;
            result = QJsonObject{{"port", w.port}, {"exit", code}, {"outcome", cli::OutcomeName(code)},
                                 {"message", QString("cancelled by a signal before its turn came")}};
            std::fprintf(err, "emblazer-cli: %s: cancelled by a signal before its turn came (exit %d: %s)\n",
                         qPrintable(w.port), code, cli::OutcomeName(code));
        }
        worst = std::max(worst, code);
        if (run.json)
        {
            std::fprintf(out, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
            continue;
        }
        if (code != cli::kDone)
            continue;
        const QByteArray port = w.port.toLocal8Bit();
        if (run.command == "detect")
        {
            // As the single-port detect prints it: no speed line for a printer without one (USB).
            QString lines = QString("%1: model: %2\n%1: printer file: %3\n").arg(w.port, result["model"].toString(),
                                                                               result["printerFile"].toString());
            if (result["speed"].isDouble())
                lines += QString("%1: speed: %2\n").arg(w.port).arg(result["speed"].toInteger());
            lines += QString("%1: release: %2\n").arg(w.port, result["release"].toString());
            std::fputs(lines.toLocal8Bit().constData(), out);
        }
        else if (!result["report"].toString().isEmpty())
        {
            for (const QString& line : result["report"].toString().split('\n'))
                std::fprintf(out, "%s: %s\n", port.constData(), qPrintable(line));
        }
        else
            std::fprintf(out, "%s: %s, %lld bytes in %lld ms\n", port.constData(), qPrintable(result["model"].toString()),
                         static_cast<long long>(result["bytes"].toInteger()), static_cast<long long>(result["ms"].toInteger()));
    }
    std::fflush(out);
    return worst;
}
