// SPDX-License-Identifier: Apache-2.0
#include "CliCommands.h"
#include "SendCommand.h"
#include "StandardStreams.h"

#include <QCoreApplication>

namespace {

QtMessageHandler g_qtMessages = nullptr;

// Qt notes a missing session runtime folder on every start outside a login session (cron, a
// configuration-management agent, a plain remote shell) and falls back by itself; a script reads
// standard error for the program's own messages.
// Picture decoders' warnings (libpng's about a damaged ancillary chunk) say nothing a user can act
// on: a picture that cannot be used is refused with the program's own message.
void PassQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if ((type == QtWarningMsg || type == QtDebugMsg || type == QtInfoMsg)
        && (qstrcmp(context.category, "qt.gui.imageio") == 0 || text.startsWith(QLatin1String("libpng "))))
        return;
    g_qtMessages(type, context, text);
}

} // namespace

// emblazer-cli-full: every command of emblazer-cli, which hands it the calls it does not carry out itself.
int main(int argc, char** argv)
{
    cli::ReserveStandardStreams();
    // Every command, the send commands included, runs without a widget: the sender and the printer
    // link talk to the user through the console's user-interface service and show no window.
    g_qtMessages = qInstallMessageHandler(PassQtMessage);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblazer-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return RunCli(args, stdout, stderr);
}
