// SPDX-License-Identifier: Apache-2.0
#include "framework/Gdi.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Checks how CDC turns colours into dots on tiny in-memory surfaces, which are drawn on and then
// read back with GetPixel. Two rules for going to monochrome are kept apart: a colour drawn or a
// picture loaded is judged by its brightness, while a blit compares with the source's background
// colour. The tests build their own surfaces, so nothing carries over from one to the next.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Surface {
    Surface(int w, int h, bool mono, COLORREF fill)
    {
        bitmap.CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
        dc.CreateCompatibleDC();
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    // Declared before dc, so that it outlives the dc that has it selected.
    CBitmap bitmap;
    CDC dc;
};

} // namespace

TEST(Gdi, MonochromePixelsBecomeBlackOrWhite)
{
    Surface s(4, 4, true, kWhite);
    const struct {
        COLORREF in, out;
    } cases[] = {{RGB(200, 200, 200), kWhite}, {RGB(100, 100, 100), kBlack}, {RGB(255, 0, 0), kBlack},
                 {RGB(0, 255, 0), kWhite},     {kWhite, kWhite},             {kBlack, kBlack}};
    // SetPixel returns the colour stored, not the one asked for. Pure green turns white and pure
    // red black, because green weighs more in the brightness.
    for (const auto& c : cases)
    {
        EXPECT_EQ(s.dc.SetPixel(1, 1, c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(s.dc.GetPixel(1, 1), c.out);
    }
    EXPECT_EQ(s.dc.GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(s.dc.SetPixel(-1, 0, kBlack), CLR_INVALID);
}

// A picture's dots follow the same rule as a colour drawn, to the last step around the threshold,
// and the picture given is left as it was.
TEST(Gdi, APictureMadeMonochromeFollowsTheColourRuleDotByDot)
{
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3)
            {
                const QRgb dot = qRgb(r, g, b);
                // The loops try 86 values per channel, 636056 colours in all; a fatal check ends
                // at the first mismatch instead of printing thousands.
                ASSERT_EQ(gdi::MonochromeDot(dot), gdi::ToQRgb(gdi::ToMonochrome(gdi::FromQRgb(dot)))) << r << ' ' << g << ' ' << b;
            }
    // Luminance 128 exactly, and one step of blue below it.
    EXPECT_EQ(gdi::MonochromeDot(qRgb(102, 136, 155)), qRgb(255, 255, 255));
    // With weights 0.299, 0.587 and 0.114 the dot above gives 30.498 + 79.832 + 17.67 = 128; one
    // step less blue makes it 127.886, which must not be rounded up.
    EXPECT_EQ(gdi::MonochromeDot(qRgb(102, 136, 154)), qRgb(0, 0, 0));

    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(200, 200, 200));
    picture.setPixel(1, 0, qRgb(100, 100, 100));
    picture.setPixel(2, 0, qRgb(0, 255, 0));
    const QImage before = picture.copy();
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(picture, true));
    EXPECT_EQ(picture, before);
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(1, 0), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 0), kWhite);
}

TEST(Gdi, BlitsBetweenColourAndMonochromeFollowThePlatformRules)
{
    Surface colour(3, 1, false, kWhite);
    colour.dc.SetPixel(1, 0, RGB(230, 230, 230)); // light, but not the background colour
    colour.dc.SetPixel(2, 0, RGB(10, 10, 10));
    Surface mono(3, 1, true, kBlack);
    // The source's background colour is white by default, so dot 0 alone matches it. By brightness
    // the 230 grey would turn white as well.
    ASSERT_TRUE(mono.dc.BitBlt(0, 0, 3, 1, &colour.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(mono.dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mono.dc.GetPixel(1, 0), kBlack) << "every colour but the background becomes black";
    EXPECT_EQ(mono.dc.GetPixel(2, 0), kBlack);

    // Monochrome into colour: white takes the destination's background colour, black its text colour.
    Surface target(3, 1, false, kWhite);
    target.dc.SetBkColor(RGB(0, 0, 255));
    target.dc.SetTextColor(RGB(255, 0, 0));
    ASSERT_TRUE(target.dc.BitBlt(0, 0, 3, 1, &mono.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(target.dc.GetPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.dc.GetPixel(1, 0), RGB(255, 0, 0));

    // A blit that starts outside either surface is clipped, not misplaced.
    Surface small(2, 2, true, kWhite);
    Surface source(2, 2, true, kBlack);
    // Source dot (1, 1) lands on (0, 0) and the other three fall off the surface, so (1, 1) keeps
    // its white.
    ASSERT_TRUE(small.dc.BitBlt(-1, -1, 2, 2, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(small.dc.GetPixel(0, 0), kBlack);
    EXPECT_EQ(small.dc.GetPixel(1, 1), kWhite);
}

TEST(Gdi, ShrinkingKeepsEveryBlackDot)
{
    Surface big(8, 8, true, kWhite);
    big.dc.SetPixel(5, 6, kBlack);
    Surface half(4, 4, true, kWhite);
    // Each target dot stands for 2 x 2 source dots, so (5, 6) belongs to (5 / 2, 6 / 2) = (2, 3).
    // Taking one dot per block, say (4, 6), would lose it.
    ASSERT_TRUE(half.dc.StretchBlt(0, 0, 4, 4, &big.dc, 0, 0, 8, 8, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(half.dc.GetPixel(x, y), (x == 2 && y == 3) ? kBlack : kWhite) << x << "," << y;
}

// A shape fills inside its outline with the brush and draws the outline with the pen; whatever
// lies off the surface is left out.
TEST(Gdi, RectangleAndEllipseFillInsideTheirOutlineAndClipAtTheSurface)
{
    const COLORREF red = RGB(255, 0, 0);
    auto rows = [](CDC& dc) {
        QStringList out;
        for (int y = 0; y < 6; ++y)
        {
            QString row;
            for (int x = 0; x < 8; ++x)
            {
                const COLORREF c = dc.GetPixel(x, y);
                row += c == kBlack ? '#' : c == kWhite ? '.' : c == RGB(255, 0, 0) ? 'R' : '?';
            }
            out << row;
        }
        return out;
    };
    CBrush black(kBlack);
    CPen outline(PS_SOLID, 1, red), none(PS_NULL, 1, red);
    // Right and bottom lie outside the shape: CRect(1, 1, 7, 5) covers columns 1 to 6 and rows 1
    // to 4. A rectangle with the null pen ends one dot earlier still, so the one to (3, 3) stops
    // at 1.
    const struct {
        const char* shape;
        bool ellipse;
        CPen* pen;
        CRect r;
        QStringList rows;
    } cases[] = {
        {"rectangle", false, &outline, CRect(1, 1, 7, 5),
         {"........", ".RRRRRR.", ".R####R.", ".R####R.", ".RRRRRR.", "........"}},
        {"rectangle over the top left corner", false, &none, CRect(-2, -2, 3, 3),
         {"##......", "##......", "........", "........", "........", "........"}},
        {"ellipse", true, &outline, CRect(0, 0, 8, 6),
         {"..RRRR..", ".R####R.", "R######R", "R######R", ".R####R.", "..RRRR.."}},
        {"ellipse over the right edge", true, &none, CRect(5, 1, 11, 5),
         {"........", ".......#", "......##", "......##", ".......#", "........"}},
    };
    for (const auto& c : cases)
    {
        Surface s(8, 6, false, kWhite);
        s.dc.SelectObject(&black);
        s.dc.SelectObject(c.pen);
        EXPECT_TRUE(c.ellipse ? s.dc.Ellipse(c.r.left, c.r.top, c.r.right, c.r.bottom)
                              : s.dc.Rectangle(c.r.left, c.r.top, c.r.right, c.r.bottom));
        // Joined into one text, so that a failure shows both pictures whole.
        EXPECT_EQ(rows(s.dc).join('\n').toStdString(), c.rows.join('\n').toStdString()) << c.shape;
    }
}
