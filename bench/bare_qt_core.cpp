// SPDX-License-Identifier: Apache-2.0
// The yardstick of the command line's start: a Qt Core program that makes its application object
// and ends.

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
