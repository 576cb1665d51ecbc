/*
 * Checks which colour and which place a dot ends up with when it is set on, or copied between,
 * monochrome and 32-bit surfaces. Each test fills small in-memory surfaces with one colour, sets
 * single dots or blits, and reads the result back with GetPixel.
 */
#include "framework/Gdi.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Surface {
    // The bitmap member comes before dc so that it is destroyed after the DC that has it selected.
    Surface(int w, int h, bool mono, COLORREF fill)
    {
        bitmap.CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
        dc.CreateCompatibleDC();
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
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
    for (const auto& c : cases)
    {
        // SetPixel returns the colour that was stored, not the one asked for: grey 200 comes back
        // as white, grey 100 as black.
        EXPECT_EQ(s.dc.SetPixel(1, 1, c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(s.dc.GetPixel(1, 1), c.out);
    }
    // Columns run from 0 to 3, so x = 4 is the first one outside.
    EXPECT_EQ(s.dc.GetPixel(4, 0), CLR_INVALID);
    EXPECT_EQ(s.dc.SetPixel(-1, 0, kBlack), CLR_INVALID);
}

TEST(Gdi, BlitsBetweenColourAndMonochromeFollowThePlatformRules)
{
    Surface colour(3, 1, false, kWhite);
    // The source's background colour is white here, so only dot 0 matches it.
    colour.dc.SetPixel(1, 0, RGB(230, 230, 230)); // light, but not the background colour
    colour.dc.SetPixel(2, 0, RGB(10, 10, 10));
    Surface mono(3, 1, true, kBlack);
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
    // With the target at (-1, -1), only source dot (1, 1) lands on the surface, at (0, 0). Dot (1,
    // 1) of the target must stay white.
    ASSERT_TRUE(small.dc.BitBlt(-1, -1, 2, 2, &source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(small.dc.GetPixel(0, 0), kBlack);
    EXPECT_EQ(small.dc.GetPixel(1, 1), kWhite);
}

TEST(Gdi, ShrinkingKeepsEveryBlackDot)
{
    Surface big(8, 8, true, kWhite);
    big.dc.SetPixel(5, 6, kBlack);
    Surface half(4, 4, true, kWhite);
    // Each target dot stands for 2 x 2 source dots, so (5, 6) belongs to (2, 3). Its three white
    // neighbours must not win, and copying only the even columns would lose it.
    ASSERT_TRUE(half.dc.StretchBlt(0, 0, 4, 4, &big.dc, 0, 0, 8, 8, SRCCOPY));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(half.dc.GetPixel(x, y), (x == 2 && y == 3) ? kBlack : kWhite) << x << "," << y;
}
