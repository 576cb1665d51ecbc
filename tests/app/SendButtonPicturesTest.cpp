// SPDX-License-Identifier: Apache-2.0
// The printer buttons of the main toolbar must be told apart at a glance: the four send commands
// and the page printer's Print each draw a picture of their own, greyed out as well as enabled.

#include "resources/ButtonPictures.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <gtest/gtest.h>

namespace {

// The picture as the toolbar shows it: the icon's pixmap over the button's background.
QImage Shown(UINT command, QIcon::Mode mode, int size)
{
    QImage shown(size, size, QImage::Format_ARGB32);
    shown.fill(QApplication::palette().color(QPalette::Button));
    QPainter p(&shown);
    p.drawPixmap(0, 0, res::ButtonIcon(command, res::PictureStyle::Colour, res::kToolbarButtonSize)
                           .pixmap(QSize(size, size), mode));
    return shown;
}

// Pixels whose colour differs by more than a faint shade in some channel.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            differing += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                   std::abs(p.blue() - q.blue())}) > 32;
        }
    return differing;
}

} // namespace

TEST(SendButtonPicturesTest, PrinterButtonsAreDrawnAndDifferFromEachOtherInEveryState)
{
    const struct {
        UINT command;
        const char* name;
    } buttons[] = {{cmd::ID_CONNECT_PRINTER, "Connect"},
                   {cmd::ID_TEST_LOGO, "Test Logo"},
                   {cmd::ID_PROGRAM_LOGO, "Program Logo"},
                   {cmd::ID_PRINT_LOGO, "Print Logo"},
                   {cmd::ID_FILE_PRINT, "Print"}};
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
        for (int size : {16, 32})
        {
            SCOPED_TRACE(testing::Message() << (mode == QIcon::Normal ? "enabled" : "greyed") << ", " << size
                                            << " pixels");
            const int area = size * size;
            const QImage empty = Shown(0, mode, size);
            for (size_t i = 0; i < std::size(buttons); ++i)
            {
                const QImage a = Shown(buttons[i].command, mode, size);
                // Drawn: a quarter of the button at least stands out from its background.
                EXPECT_GE(DifferingPixels(a, empty), area / 4) << buttons[i].name;
                for (size_t j = i + 1; j < std::size(buttons); ++j)
                    EXPECT_GE(DifferingPixels(a, Shown(buttons[j].command, mode, size)), area / 8)
                        << buttons[i].name << " and " << buttons[j].name << " look alike";
            }
        }
}
