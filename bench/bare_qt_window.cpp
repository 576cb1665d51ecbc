// SPDX-License-Identifier: Apache-2.0
// The yardstick of the editor's idle memory: a Qt Widgets main window with a menu bar, a tool bar
// and a status bar, of the size given (default 1280 x 1024), shown until it is ended.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const int width = args.size() > 2 ? args[1].toInt() : 1280;
    const int height = args.size() > 2 ? args[2].toInt() : 1024;
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.menuBar()->addMenu(QStringLiteral("View"));
    window.addToolBar(QStringLiteral("Standard"))->addAction(QStringLiteral("New"));
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(width, height);
    window.show();
    return app.exec();
}
