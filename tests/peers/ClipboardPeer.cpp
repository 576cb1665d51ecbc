// SPDX-License-Identifier: Apache-2.0
// Another program on the same display's clipboard, for the system clipboard tests.
//   emblazer-clipboard-peer put FILE   puts the picture FILE on the clipboard, prints "ready" and
//                                      serves it until another program takes the clipboard or
//                                      standard input closes
//   emblazer-clipboard-peer get FILE   writes the clipboard's picture to FILE (PNG); exit 1 when
//                                      the clipboard holds none

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (mode == "get")
    {
        const QImage image = clipboard->image();
        return !image.isNull() && image.save(file, "PNG") ? 0 : 1;
    }
    if (mode != "put")
        return 2;
    const QImage image(file);
    if (image.isNull())
        return 2;
    clipboard->setImage(image);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard, &app] {
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    // Told from inside the event loop, once the display has seen this program take the clipboard.
    QTimer::singleShot(0, &app, [clipboard] {
        std::printf(clipboard->ownsClipboard() ? "ready\n" : "refused\n");
        std::fflush(stdout);
    });
    return app.exec();
}
