#include "Main.h"
#include "EmblazerApp.h"
#include "framework/WinApp.h"

#include <QApplication>

int RunEmblazer(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emblazer"));

    CEmblazerApp app;
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    app.m_arguments = arguments;

    if (!app.InitInstance())
        return 1;
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
