#include "PortWorkers.h"

#include "ExitCodes.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

struct Worker {
    QString port;
    std::unique_ptr<QProcess> process;
    QByteArray errBuffer;
    bool finished = false;
};

// Whole lines of a worker's standard error, each marked with its port unless it names it already.
void Forward(Worker& w, std::FILE* err, bool flush)
{
    w.errBuffer += w.process->readAllStandardError();
    qsizetype end;
    while ((end = w.errBuffer.indexOf('\n')) >= 0 || (flush && !w.errBuffer.isEmpty()))
    {
        const QByteArray line = end >= 0 ? w.errBuffer.left(end) : w.errBuffer;
        w.errBuffer.remove(0, end >= 0 ? end + 1 : w.errBuffer.size());
        const QByteArray port = w.port.toLocal8Bit();
        if (line.startsWith("emblazer-cli: " + port + ": "))
            std::fprintf(err, "%s\n", line.constData());
        else
            std::fprintf(err, "%s: %s\n", port.constData(), line.constData());
    }
    std::fflush(err);
}

} // namespace

int RunWorkers(const WorkerRun& run, std::FILE* out, std::FILE* err)
{
    std::vector<Worker> workers(size_t(run.ports.size()));
    QEventLoop loop;
    int left = int(workers.size());
    for (size_t i = 0; i < workers.size(); ++i)
    {
        Worker& w = workers[i];
        w.port = run.ports[qsizetype(i)];
        w.process = std::make_unique<QProcess>();
        QObject::connect(w.process.get(), &QProcess::readyReadStandardError, [&w, err] { Forward(w, err, false); });
        QObject::connect(w.process.get(), &QProcess::finished, [&w, &left, &loop] {
            w.finished = true;
            if (--left == 0)
                loop.quit();
        });
    }

    std::unique_ptr<QSocketNotifier> notifier;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        struct sigaction action = {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&workers] {
            char bytes[16];
            while (read(g_pipe[0], bytes, sizeof bytes) > 0)
            {
            }
            for (Worker& w : workers)
                if (!w.finished && w.process->processId() > 0)
                    ::kill(pid_t(w.process->processId()), SIGTERM);
        });
    }

    for (Worker& w : workers)
    {
        w.process->start(QCoreApplication::applicationFilePath(),
                         QStringList{run.command} << run.arguments << "--port" << w.port << "--json");
        if (!w.process->waitForStarted())
        {
            w.finished = true;
            --left;
        }
    }
    if (left > 0)
        loop.exec();

    int worst = cli::kDone;
    for (Worker& w : workers)
    {
        Forward(w, err, true);
        const QByteArray line = w.process->readAllStandardOutput().trimmed();
        QJsonObject result = QJsonDocument::fromJson(line).object();
        int code = w.process->exitStatus() == QProcess::NormalExit ? w.process->exitCode() : int(cli::kTransferFailed);
        if (result.isEmpty())
        {
            result = {{"port", w.port}, {"exit", code}, {"outcome", cli::OutcomeName(code)},
                      {"message", code == cli::kDone ? QString() : QString("the worker for %1 gave no result").arg(w.port)}};
            if (code == cli::kDone)
                code = cli::kFailed;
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
        else
            std::fprintf(out, "%s: %s, %lld bytes in %lld ms\n", port.constData(), qPrintable(result["model"].toString()),
                         static_cast<long long>(result["bytes"].toInteger()), static_cast<long long>(result["ms"].toInteger()));
    }
    std::fflush(out);
    return worst;
}
