// SPDX-License-Identifier: Apache-2.0
// Writes the application and document icons as PNG files for the desktop's icon theme:
// OUT/<size>x<size>/apps/APP_ID.png and OUT/<size>x<size>/mimetypes/application-x-emblazer-document.png.

#include "resources/ButtonPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

// Draws both icons at eight fixed sizes, making the folders as it goes, and stops at the first
// failure, leaving the sizes already written in place. It ends with 2 for wrong arguments and 1
// for a failed write.
int main(int argc, char** argv)
{
    // Has to come before the application object, which chooses its platform plugin while it is
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: emblazer-icon-render OUTPUT_FOLDER APP_ID\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString appIcon = QStringLiteral("apps/%1.png").arg(QString::fromLocal8Bit(argv[2]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    {
        // One arg call fills both %2 places, so 16 gives "16x16".
        const QString folder = QStringLiteral("%1/%2x%2/").arg(out).arg(size);
        if (!QDir().mkpath(folder + "apps") || !QDir().mkpath(folder + "mimetypes") ||
            !res::ApplicationIconImage(size).save(folder + appIcon) ||
            !res::DocumentIconImage(size).save(folder + "mimetypes/application-x-emblazer-document.png"))
        {
            std::fprintf(stderr, "emblazer-icon-render: cannot write the %d-pixel icons in %s\n", size, argv[1]);
            return 1;
        }
    }
    return 0;
}
