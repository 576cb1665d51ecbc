// SPDX-License-Identifier: Apache-2.0
#include "InProcessJobs.h"

#include "ExitCodes.h"
#include "TermSignals.h"
#include "document/BmpFile.h"
#include "framework/Dialog.h"
#include "libs/ports/NetAddress.h"
#include <QCoreApplication>
#include <QThread>
#include <map>
#include <memory>

bool RunsInProcess(const SendRequest& request, const QStringList& ports)
{
    if (ports.size() <= 1)
        return true;
    using Command = SendRequest::Command;
    const bool onWorkerThread = request.command == Command::Test || request.command == Command::Program;
    if (!onWorkerThread || request.detect || request.model.isEmpty())
        return false;
    for (const QString& port : ports)
        if (!ports::IsNetworkPort(CString(port)))
            return false;
    return true;
}

InProcessRun RunJobsInProcess(const SendRequest& request, const QStringList& ports, int atOnce,
                              CConsoleUserInterface& console)
{
    const size_t count = size_t(ports.size());
    // Every job and its window exist from the start: the dialog answerer, called on the jobs'
    // threads too, owns a map that no longer changes.
    std::vector<std::unique_ptr<PortJob>> jobs;
    auto byWindow = std::make_shared<std::map<HWND, PortJob*>>();
    for (const QString& port : ports)
    {
        jobs.push_back(std::make_unique<PortJob>(request, port, console, count > 1));
        (*byWindow)[jobs.back()->Window()] = jobs.back().get();
    }
    // One logo for every printer: read and decoded once. A logo that does not read is left to each
    // job, which tells why.
    if (count > 1 && !request.logo.isEmpty())
    {
        auto logo = std::make_shared<bmpfile::Picture>();
        if (bmpfile::LoadPicture(request.logo, *logo) == bmpfile::Status::Ok)
            for (auto& job : jobs)
                job->ShareLogo(logo);
    }
    console.SetDialogAnswerer([byWindow](CDialog& dialog) {
        const auto it = byWindow->find(dialog.GetParent());
        return it == byWindow->end() ? IDCANCEL : it->second->Answer(dialog);
    });

    InProcessRun run;
    run.results.resize(count);
    std::vector<bool> finished(count, false);
    const std::unique_ptr<QSocketNotifier> onSignals = CallOnTermSignals([&] {
        run.cancelled = true;
        for (size_t i = 0; i < count; ++i)
            if (!finished[i])
                jobs[i]->Cancel();
    });
    const auto finish = [&](size_t i) {
        run.results[i] = jobs[i]->Finish();
        run.workerLeftRunning = run.workerLeftRunning || jobs[i]->WorkerLeftRunning();
        finished[i] = true;
    };
    const auto notStarted = [&](size_t i, const char* why) {
        finish(i);
        run.results[i].code = cli::kCancelled;
        run.results[i].message = QLatin1String(why);
    };

    const size_t bound = atOnce > 0 ? size_t(atOnce) : count;
    size_t next = 0;    // the first port not reached yet
    size_t running = 0; // jobs started and not finished
    for (;;)
    {
        // In port order, as many as the bound allows; a job that cannot start is finished at once.
        while (next < count && running < bound && !run.cancelled)
        {
            const size_t i = next++;
            if (!jobs[i]->Prepare())
            {
                finish(i);
                continue;
            }
            // A signal while the logo opened or the printer file was read: the job does not start.
            QCoreApplication::processEvents();
            if (run.cancelled)
            {
                notStarted(i, "cancelled by a signal before the job started");
                break;
            }
            if (request.command == SendRequest::Command::Detect)
                jobs[i]->QueryLine();
            else
                jobs[i]->Start();
            if (jobs[i]->Running())
                ++running;
            else
                finish(i);
        }
        for (size_t i = 0; i < next; ++i)
        {
            if (finished[i])
                continue;
            jobs[i]->Watch();
            if (!jobs[i]->Running())
            {
                finish(i);
                --running;
            }
        }
        if (running == 0 && (next == count || run.cancelled))
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    for (size_t i = next; i < count; ++i)
        notStarted(i, "cancelled by a signal before its turn came");
    // A job whose worker was left running is left with its window and the answerer that reads it:
    // the command line ends once the results are written.
    if (run.workerLeftRunning)
    {
        for (auto& job : jobs)
            static_cast<void>(job.release());
        return run;
    }
    console.SetDialogAnswerer(nullptr);
    jobs.clear();
    return run;
}
