#include "Main.h"
#include "EmblazerApp.h"
#include "FirstRun.h"
#include "framework/WinApp.h"
#include "resources/ButtonPictures.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

#ifndef EMBLAZER_VERSION
#define EMBLAZER_VERSION "1.0"
#endif

int RunEmblazer(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emblazer"));
    QApplication::setDesktopFileName(QStringLiteral("emblazer"));
    QApplication::setWindowIcon(res::ApplicationIcon());

    const FirstRunResult firstRun = PrepareFirstRunRegistry(InstalledDataFolder(), QStringLiteral(EMBLAZER_VERSION));
    if (!firstRun.error.isEmpty())
        std::fprintf(stderr, "emblazer: no installation settings could be written: %s\n", qPrintable(firstRun.error));

    CEmblazerApp app;
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    app.m_arguments = arguments;

    if (!app.InitInstance())
        return 1;
    // Start-up measurements: the run says "shown" on standard output once the events of the first
    // show are handled, then quits, so a caller can time the start and the quit apart.
    if (!qEnvironmentVariableIsEmpty("EMBLAZER_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &qtApp, [] {
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
