// SPDX-License-Identifier: Apache-2.0
#include "Main.h"
#include "EmblazerApp.h"
#include "FirstRun.h"
#include "framework/WinApp.h"
#include "resources/ButtonPictures.h"

#include "ProgramVersion.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

const char* const kEmblazerHelp =
    "Usage: emblazer [OPTIONS] [FILE]\n"
    "\n"
    "The logo editor. Opens FILE (a logo or a BMP picture) or, without one, starts a new logo. A file\n"
    "that cannot be opened ends the start with exit code 1.\n"
    "\n"
    "Options:\n"
    "  -h, --help         this text\n"
    "  --version          the program's name and version\n"
    "  -platform NAME     the Qt platform plug-in to run on (xcb, wayland, offscreen)\n"
    "\n"
    "Files: the registry file $XDG_CONFIG_HOME/Emblazer/registry.ini (default ~/.config/Emblazer), else\n"
    "the first Emblazer/registry.ini of $XDG_CONFIG_DIRS (default /etc/xdg); the environment variable\n"
    "EMBLAZER_REGISTRY names another. The logs in $XDG_STATE_HOME/Emblazer (default\n"
    "~/.local/state/Emblazer), the start-up trace EZDbgRel.log in the current folder or, when that\n"
    "cannot be written, there too.\n";

std::optional<int> AnswerInformationOption(int argc, char** argv, std::FILE* out)
{
    // The first match in argument order decides: "--version --help" prints the version. Other
    // arguments are passed over, so "emblazer FILE --help" prints the help and opens nothing.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
        {
            std::fputs(kEmblazerHelp, out);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::fputs("emblazer " EMBLAZER_VERSION "\n", out);
            return 0;
        }
    }
    return std::nullopt;
}

int RunEmblazer(int argc, char** argv)
{
    // Answered before the application object exists: no display is needed to read them.
    if (const std::optional<int> answered = AnswerInformationOption(argc, argv, stdout))
        return *answered;
    // Must come before InstalledDataFolder, which asks Qt for the program's folder. Declared
    // before the application object, it is also destroyed after it, so windows still have Qt while
    // they go.
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emblazer"));
    QApplication::setDesktopFileName(QStringLiteral(EMBLAZER_APP_ID));
    QApplication::setWindowIcon(res::ApplicationIcon());

    // Runs before InitInstance, so that the settings file of a first start is there when start-up
    // needs it. A failure is reported on standard error and does not end the start here.
    const FirstRunResult firstRun = PrepareFirstRunRegistry(InstalledDataFolder(), QStringLiteral(EMBLAZER_VERSION));
    if (!firstRun.error.isEmpty())
        std::fprintf(stderr, "emblazer: no installation settings could be written: %s\n", qPrintable(firstRun.error));

    CEmblazerApp app;
    // Qt has already taken out the options it handles itself, such as -platform; the program name
    // is removed next, and the list may be empty, which removeFirst does not allow.
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    app.m_arguments = arguments;

    // A failed start returns without entering the event loop and without ExitInstance.
    if (!app.InitInstance())
        return 1;
    // Start-up measurements: the run says "shown" on standard output once the events of the first
    // show are handled, then quits, so a caller can time the start and the quit apart.
    if (!qEnvironmentVariableIsEmpty("EMBLAZER_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &qtApp, [] {
            // The flush is needed because output to a pipe is buffered: without it the caller
            // would read "shown" when the process ends, and both times would be the same.
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    const int result = QApplication::exec();
    // Called after the loop has ended but while both application objects still exist; the loop's
    // result is kept for the exit code.
    app.ExitInstance();
    return result;
}
