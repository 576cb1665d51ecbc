#include "CliCommands.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("emblazer-cli"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return RunCli(args, stdout, stderr);
}
