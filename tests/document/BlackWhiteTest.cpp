// SPDX-License-Identifier: Apache-2.0
#include "RasterFixture.h"

#include "document/BlackWhiteConversion.h"
#include "document/BmpFile.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Checks the conversion to black and white by error diffusion in three ways: against rows written
// out by hand, against a slow reference, and through the document and the BMP encoder. This helper
// converts a one-colour picture at threshold 128 and turns each dot into a letter, with a question
// mark for a colour that is neither black nor white. The noisy pictures come from fixed seeds, so
// a failure repeats on the next run.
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
    // 128 is not above the threshold: black, with error 128, of which 7/16 = 56 goes right. The
    // next dot is 128 + 56 = 184: white, with error 184 - 255 = -71, so the third gets -31 and at
    // 97 is black again.
    EXPECT_EQ(Dither(qRgb(128, 128, 128), 6, 3), (Rows{"BWBWBW", "WBWBWB", "BWBWBW"}));
    // The first row is all white, but its negative errors add up below: the second dot of the
    // second row comes to 120 and turns black.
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

// The rule written out step by step, one dot at a time through pixel() and setPixel().
void ReferenceDither(QImage& image, int threshold)
{
    const int w = image.width(), h = image.height();
    std::vector<qint16> current(size_t(w), 0), next(size_t(w), 0);
    for (int y = 0; y < h; ++y)
    {
        // Take over the errors collected for this row before clearing; the other order would lose
        // all that was passed down.
        current = next;
        std::fill(next.begin(), next.end(), qint16(0));
        for (int x = 0; x < w; ++x)
        {
            const QRgb c = image.pixel(x, y);
            const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
            const int v = (hi + lo) / 2 + current[size_t(x)];
            // The error is the distance to the colour chosen: 184 turns white and leaves -71, 120
            // turns black and leaves 120. The value is not clamped to 0..255 first.
            const int e = v > threshold ? v - 255 : v;
            // Each share is cut towards zero, also below zero: 7/16 of -71 is -31.06 and gives
            // -31, where rounding down would give -32.
            const auto share = [e](double part) { return qint16(std::trunc(part * e)); };
            // Shares that would leave the picture are dropped, not handed to the other neighbours.
            if (x < w - 1)
                current[size_t(x + 1)] += share(7.0 / 16);
            if (y < h - 1)
                next[size_t(x)] += share(5.0 / 16);
            if (x < w - 1 && y < h - 1)
                next[size_t(x + 1)] += share(1.0 / 16);
            if (x > 0)
                next[size_t(x - 1)] += share(3.0 / 16);
            image.setPixel(x, y, v > threshold ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
}

TEST(BlackWhite, MatchesTheRuleOnNoisyPictures)
{
    // One dot, one column and one row reach the edge cases where neighbours are missing;
    // thresholds 0 and 255 are the ends of the range.
    for (const QSize size : {QSize(1, 1), QSize(1, 9), QSize(9, 1), QSize(2, 2), QSize(37, 23), QSize(64, 3)})
        for (int threshold : {0, 60, 128, 255})
        {
            QImage picture(size, QImage::Format_RGB32);
            quint32 seed = quint32(size.width() * 977 + size.height() * 31 + threshold);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                {
                    // The unsigned product wraps at 32 bits by definition. The colour takes the
                    // upper three bytes, as the low bits of such a generator repeat soonest.
                    seed = seed * 1664525u + 1013904223u;
                    picture.setPixel(x, y, qRgb(int(seed >> 24), int(seed >> 16) & 0xFF, int(seed >> 8) & 0xFF));
                }
            QImage expected = picture.copy();
            ReferenceDither(expected, threshold);
            blackwhite::ConvertToBlackWhite(picture, size.width(), size.height(), threshold);
            EXPECT_EQ(picture, expected) << size.width() << " x " << size.height() << ", threshold " << threshold;
        }
}

TEST(BlackWhite, ConvertsOnlyTheGivenArea)
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    // Only (0, 0) and (1, 0) are inside the area. Their lightness is (30 + 10) / 2 = 20, so both
    // turn black; the dots to the right and below keep their colour and receive no error.
    blackwhite::ConvertToBlackWhite(image, 2, 1, 128);
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(image.pixel(0, 1), qRgb(10, 20, 30));
}

TEST(BlackWhite, DocumentConversionLeavesAMonochromeLogo)
{
    RasterLogo logo(6, 3, 6, 3, false);
    logo.Fill(RGB(128, 128, 128));
    logo.doc.m_bmpHeader = CBufferUC(54, 0); // a colour file's own header
    logo.doc.ConvertToBlackWhite(6, 3, 128);
    // One byte a row, a set bit for white: BWBWBW is 010101, and the two unused low bits are set
    // as well, which gives 01010111.
    EXPECT_EQ(Bytes(logo.doc.CaptureBits(&logo.dc)), (std::vector<int>{0b01010111, 0b10101011, 0b01010111}));
    EXPECT_TRUE(logo.doc.m_bMonochrome);
    EXPECT_TRUE(bmpfile::IsRegularMonochromeHeader(logo.doc.m_bmpHeader));
    const std::vector<int> header = Bytes(logo.doc.m_bmpHeader);
    // Offsets 18 and 22 hold the low bytes of the width and height in a BMP header, so the zeroed
    // header was replaced.
    EXPECT_EQ(header[18], 6);
    EXPECT_EQ(header[22], 3);
}

} // namespace

// A grey picture converted as it was read gives the same one-bit file as its colour copy.
TEST(BlackWhite, GreyPicturesConvertAndPackAsTheirColourCopy)
{
    // Widths 37, 27 and 1 end inside a byte, 64 ends on a full one.
    for (const QSize size : {QSize(37, 11), QSize(27, 9), QSize(64, 64), QSize(1, 5)})
    {
        SCOPED_TRACE(size.width());
        QImage grey(size, QImage::Format_Grayscale8);
        unsigned seed = 12345;
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
            {
                seed = seed * 1103515245u + 12345u;
                grey.scanLine(y)[x] = uchar(seed >> 24);
            }
        // A grey v becomes (v, v, v), whose lightness is (v + v) / 2 = v, so both conversions
        // start from the same values.
        QImage colour = grey.convertToFormat(QImage::Format_RGB32);
        for (const int threshold : {0, 100, 128, 255})
        {
            QImage g = grey.copy(), c = colour.copy();
            blackwhite::ConvertToBlackWhite(g, g.width(), g.height(), threshold);
            blackwhite::ConvertToBlackWhite(c, c.width(), c.height(), threshold);
            // If the conversion changed the format, the comparison below would no longer test a
            // grey picture.
            ASSERT_EQ(g.format(), QImage::Format_Grayscale8);
            EXPECT_EQ(bmpfile::EncodeMonochromeBmp(g), bmpfile::EncodeMonochromeBmp(c)) << threshold;
        }
    }
}
