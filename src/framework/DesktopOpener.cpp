// SPDX-License-Identifier: Apache-2.0
#include "DesktopOpener.h"
#include "ShellTarget.h"

#include <QFileInfo>
#include <QProcess>
#include <memory>

namespace shell {

int ResultForOpenerExit(int status, const QString& file)
{
    if (status == 0)
        return kSuccess;
    if (status == kOpenerNoMethod)
        return kNoAssociation;
    if (!file.isEmpty())
    {
        // The file may have gone, or become unreadable, since it was checked.
        int checked = kSuccess;
        ResolveTarget(file, QFileInfo(file).absolutePath(), checked);
        if (checked != kSuccess)
            return checked;
    }
    return status == kOpenerFileMissing ? kFileNotFound : kUnlisted;
}

void RunOpener(const QUrl& target, const QString& directory, std::function<void(int)> done)
{
    const QString file = target.isLocalFile() ? target.toLocalFile() : QString();
    // Owned by its own end: an opener still running when the program ends is left running, so
    // that the program it waits for is not taken down with it.
    auto* process = new QProcess;
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({file.isEmpty() ? target.toString() : file});
    process->setWorkingDirectory(directory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    auto report = std::make_shared<std::function<void(int)>>(std::move(done));
    const auto finish = [process, report](int result) {
        if (*report)
        {
            const auto call = std::move(*report);
            *report = nullptr;
            call(result);
        }
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [process, file, finish](int status, QProcess::ExitStatus how) {
        finish(how == QProcess::NormalExit ? ResultForOpenerExit(status, file) : kUnlisted);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(kNoAssociation);
    });
    process->start();
}

} // namespace shell
