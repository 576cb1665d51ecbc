// The surface flood fill: which dots it reaches, what it paints them with, and that no area
// shape makes it recurse.

#include "framework/Gdi.h"

#include <gtest/gtest.h>
#include <pthread.h>

namespace {

struct Surface {
    // The dc has the bitmap selected, so bitmap is declared before dc: members are destroyed in
    // reverse order, and the bitmap outlives the DC that uses it.
    Surface(int w, int h, COLORREF fill = RGB(255, 255, 255), bool mono = true)
    {
        bitmap.CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, fill);
    }
    bool Black(int x, int y) const { return dc.GetPixel(x, y) == RGB(0, 0, 0); }
    long Count(COLORREF c) const
    {
        long n = 0;
        const CSize s = dc.GetSurfaceSize();
        for (int y = 0; y < s.cy; ++y)
            for (int x = 0; x < s.cx; ++x)
                n += dc.GetPixel(x, y) == c ? 1 : 0;
        return n;
    }
    CBitmap bitmap;
    CDC dc;
};

// A one-dot-wide white path winding through a black square: rows of white joined at
// alternating ends (a serpentine), so that every row is its own run.
void Serpentine(Surface& s, int size)
{
    s.dc.FillSolidRect(0, 0, size, size, RGB(0, 0, 0));
    // With size 5, rows 0, 2 and 4 become white. Row 1 is opened at x = 4 and row 3 at x = 0. At y
    // = 4 there is no row below, so no link is set.
    for (int y = 0; y < size; y += 2)
    {
        s.dc.FillSolidRect(0, y, size, 1, RGB(255, 255, 255));
        if (y + 1 < size)
            s.dc.SetPixel((y / 2) % 2 == 0 ? size - 1 : 0, y + 1, RGB(255, 255, 255));
    }
}

} // namespace

TEST(FloodFill, PaintsTheConnectedAreaOnlyThroughSideNeighbours)
{
    Surface s(40, 30);
    s.dc.FillSolidRect(10, 0, 1, 30, RGB(0, 0, 0)); // a wall
    // Two white dots that touch only at a corner, closed in by black.
    s.dc.FillSolidRect(20, 10, 4, 4, RGB(0, 0, 0));
    // The black square covers 20 to 23 by 10 to 13, so both white dots have black on all four
    // sides.
    s.dc.SetPixel(21, 11, RGB(255, 255, 255));
    s.dc.SetPixel(22, 12, RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    s.dc.SelectObject(&black);
    // In surface mode the colour names the dots to replace. Starting left of the wall, the fill
    // may cover columns 0 to 9 and must stop at column 10.
    ASSERT_TRUE(s.dc.ExtFloodFill(3, 3, RGB(255, 255, 255), FLOODFILLSURFACE));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_TRUE(s.Black(x, y));
    EXPECT_FALSE(s.Black(11, 0));
    // Only the start dot may change here. A fill that also stepped diagonally would reach (22,
    // 12).
    s.dc.ExtFloodFill(21, 11, RGB(255, 255, 255), FLOODFILLSURFACE);
    EXPECT_TRUE(s.Black(21, 11));
    EXPECT_FALSE(s.Black(22, 12)) << "no diagonal connection";
    EXPECT_FALSE(s.Black(30, 20));
}

TEST(FloodFill, RefusesAStartOutsideTheSurfaceOrTheArea)
{
    Surface s(10, 10);
    CBrush black(RGB(0, 0, 0));
    s.dc.SelectObject(&black);
    // Valid coordinates run from 0 to 9, so x = -1 and y = 10 are each one step outside. The third
    // start is inside, but its dot is white while the call asks for a black area.
    EXPECT_FALSE(s.dc.ExtFloodFill(-1, 3, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.dc.ExtFloodFill(3, 10, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.dc.ExtFloodFill(3, 3, RGB(0, 0, 0), FLOODFILLSURFACE));
    // All 10 x 10 dots still being white shows that a refused fill paints nothing.
    EXPECT_EQ(s.Count(RGB(255, 255, 255)), 100);
}

TEST(FloodFill, BorderModeFillsUpToTheBorderColour)
{
    // This surface has 32 bits per dot because the test needs red, blue and green to stay
    // distinct.
    Surface s(30, 30, RGB(255, 255, 255), false);
    s.dc.FillSolidRect(5, 5, 10, 10, RGB(200, 0, 0));
    s.dc.FillSolidRect(0, 20, 30, 1, RGB(0, 0, 255)); // the border
    CBrush green(RGB(0, 255, 0));
    s.dc.SelectObject(&green);
    // In border mode the colour names what stops the fill, not what is replaced, so the red square
    // is painted over as well.
    ASSERT_TRUE(s.dc.ExtFloodFill(1, 1, RGB(0, 0, 255), FLOODFILLBORDER));
    EXPECT_EQ(s.dc.GetPixel(7, 7), RGB(0, 255, 0)) << "every colour but the border is filled";
    EXPECT_EQ(s.dc.GetPixel(3, 25), RGB(255, 255, 255));
    // The border is row 20, so the filled part is rows 0 to 19 across all 30 columns, 600 dots
    // with the red square included.
    EXPECT_EQ(s.Count(RGB(0, 255, 0)), 30 * 20);
}

TEST(FloodFill, APatternOrTheAreasOwnColourFillsOnceAndEnds)
{
    Surface s(20, 12);
    s.dc.FillSolidRect(0, 6, 20, 1, RGB(0, 0, 0));
    // CreateBitmap expects each row padded to 16 bits, so a row of 8 dots takes two bytes and
    // eight rows take 16.
    const BYTE rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    CBitmap pattern;
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, rows));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    s.dc.SelectObject(&brush);
    // The pattern leaves some filled dots white, the very colour being replaced. A fill that told
    // finished dots from open ones by colour alone would keep coming back to them.
    ASSERT_TRUE(s.dc.ExtFloodFill(15, 2, RGB(255, 255, 255), FLOODFILLSURFACE));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(s.Black(x, y), ((x + y) % 2) == 0) << x << "," << y;
    EXPECT_FALSE(s.Black(1, 8)) << "below the line stays";
    CBrush white(RGB(255, 255, 255));
    // White on white changes no dot at all, so the fill has to end by its own bookkeeping and
    // still report success.
    s.dc.SelectObject(&white);
    EXPECT_TRUE(s.dc.ExtFloodFill(3, 9, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.Black(3, 9));
}

namespace {

// Runs work on a thread whose stack is only 64 KB: a fill that recursed per dot or per run would
// overflow it on these areas.
void OnSmallStack(void (*work)(void*), void* arg)
{
    // pthread_create hands over a single pointer, so the function and its argument travel
    // together. The struct lives on this stack frame, which is valid because the join comes before
    // the return.
    struct Call {
        void (*work)(void*);
        void* arg;
    } call{work, arg};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, [](void* p) -> void* {
        auto* c = static_cast<Call*>(p);
        c->work(c->arg);
        return nullptr;
    }, &call), 0);
    // After the join the work is finished, and what it wrote through arg can be read by the
    // caller.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

} // namespace

TEST(FloodFill, LargeAreasAndAOneDotSerpentineFillWithoutGrowingTheStack)
{
    struct Case {
        const char* name;
        // The serpentine has 501 white rows of 1001 dots and 500 linking dots, 502,001 in all, and
        // each row is a run of its own.
        int size;
        bool serpentine;
    } cases[] = {{"open 4000 x 4000", 4000, false}, {"serpentine 1001", 1001, true}};
    for (const Case& c : cases)
    {
        Surface s(c.size, c.size);
        if (c.serpentine)
            Serpentine(s, c.size);
        const long white = s.Count(RGB(255, 255, 255));
        CBrush black(RGB(0, 0, 0));
        s.dc.SelectObject(&black);
        // An ASSERT in OnSmallStack leaves only that helper. Starting from FALSE makes this test
        // fail too if the thread could not be created.
        BOOL filled = FALSE;
        // The lambda below must convert to a plain function pointer and so cannot capture; the
        // struct carries what it needs.
        struct Job {
            CDC* dc;
            BOOL* filled;
        } job{&s.dc, &filled};
        OnSmallStack([](void* p) {
            auto* j = static_cast<Job*>(p);
            *j->filled = j->dc->ExtFloodFill(0, 0, RGB(255, 255, 255), FLOODFILLSURFACE);
        }, &job);
        ASSERT_TRUE(filled) << c.name;
        EXPECT_EQ(s.Count(RGB(255, 255, 255)), 0) << c.name;
        // Adding up to size x size means that the fill left the serpentine's black dots black and
        // gave no dot a third colour.
        EXPECT_EQ(s.Count(RGB(0, 0, 0)), long(c.size) * c.size) << c.name << " filled " << white;
    }
}
