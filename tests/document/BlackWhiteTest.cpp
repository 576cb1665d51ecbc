#include "document/BlackWhiteConversion.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Dither(QRgb fill, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    blackwhite::ConvertToBlackWhite(image, width, height, 128);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y)
    {
        std::string row;
        for (int x = 0; x < width; ++x)
        {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            row += c == 0xFFFFFF ? 'W' : c == 0 ? 'B' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BlackWhite, ErrorDiffusionOfUniformPictures)
{
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Dither(qRgb(128, 128, 128), 6, 3), (Rows{"BWBWBW", "WBWBWB", "BWBWBW"}));
    EXPECT_EQ(Dither(qRgb(200, 200, 200), 6, 3), (Rows{"WWWWWW", "WBWBWW", "WWWWWB"}));
    EXPECT_EQ(Dither(qRgb(255, 255, 255), 6, 3), (Rows{"WWWWWW", "WWWWWW", "WWWWWW"}));
    EXPECT_EQ(Dither(qRgb(0, 0, 0), 6, 3), (Rows{"BBBBBB", "BBBBBB", "BBBBBB"}));
}

TEST(BlackWhite, LightnessIsTheMeanOfTheExtremeChannels)
{
    // (250 + 0) / 2 = 125: black although the picture looks bright; (255 + 3) / 2 = 129: white.
    EXPECT_EQ(Dither(qRgb(250, 0, 100), 1, 1), std::vector<std::string>{"B"});
    EXPECT_EQ(Dither(qRgb(3, 255, 3), 1, 1), std::vector<std::string>{"W"});
}

TEST(BlackWhite, ConvertsOnlyTheGivenArea)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    blackwhite::ConvertToBlackWhite(image, 2, 1, 128);
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(0, 1), qRgb(10, 20, 30));
}

} // namespace
