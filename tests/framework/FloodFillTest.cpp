// SPDX-License-Identifier: Apache-2.0
// The surface flood fill: which dots it reaches, what it paints them with, and that no area
// shape makes it recurse.

#include "framework/Gdi.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <random>
#include <vector>

namespace {

// Draws scenes on in-memory surfaces, floods them through ExtFloodFill and reads the dots back. A
// test selects a brush before the fill, because the area is painted with the brush the dc holds at
// that moment. The colour passed names the area itself with FLOODFILLSURFACE, and the line that
// stops the fill with FLOODFILLBORDER. The random test works out the expected dots with its own
// search before filling, since the fill paints over the picture that search reads. The last test
// fills on a thread with a small stack.
struct Surface {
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
    // Even rows become white; odd rows stay black but for one joining dot, at the right end below
    // row 0, at the left end below row 2, and so on. With size 1001 the last row, 1000, gets no
    // joint.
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
    s.dc.SetPixel(21, 11, RGB(255, 255, 255));
    s.dc.SetPixel(22, 12, RGB(255, 255, 255));
    CBrush black(RGB(0, 0, 0));
    s.dc.SelectObject(&black);
    ASSERT_TRUE(s.dc.ExtFloodFill(3, 3, RGB(255, 255, 255), FLOODFILLSURFACE));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_TRUE(s.Black(x, y));
    EXPECT_FALSE(s.Black(11, 0));
    // The four side neighbours of (21, 11) are black, so this fill paints one dot. (22, 12)
    // touches it at a corner and would turn black if diagonals counted.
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
    // A refused start returns false and paints nothing: x = -1 is off the left edge, y = 10 is one
    // past the last row, and the third start is white while the area's colour is given as black.
    EXPECT_FALSE(s.dc.ExtFloodFill(-1, 3, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.dc.ExtFloodFill(3, 10, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.dc.ExtFloodFill(3, 3, RGB(0, 0, 0), FLOODFILLSURFACE));
    EXPECT_EQ(s.Count(RGB(255, 255, 255)), 100);
}

TEST(FloodFill, BorderModeFillsUpToTheBorderColour)
{
    Surface s(30, 30, RGB(255, 255, 255), false);
    s.dc.FillSolidRect(5, 5, 10, 10, RGB(200, 0, 0));
    s.dc.FillSolidRect(0, 20, 30, 1, RGB(0, 0, 255)); // the border
    CBrush green(RGB(0, 255, 0));
    s.dc.SelectObject(&green);
    ASSERT_TRUE(s.dc.ExtFloodFill(1, 1, RGB(0, 0, 255), FLOODFILLBORDER));
    EXPECT_EQ(s.dc.GetPixel(7, 7), RGB(0, 255, 0)) << "every colour but the border is filled";
    EXPECT_EQ(s.dc.GetPixel(3, 25), RGB(255, 255, 255));
    // Rows 0 to 19 over 30 columns make 600 dots, which takes in the 100 that were red.
    EXPECT_EQ(s.Count(RGB(0, 255, 0)), 30 * 20);
}

TEST(FloodFill, APatternOrTheAreasOwnColourFillsOnceAndEnds)
{
    Surface s(20, 12);
    s.dc.FillSolidRect(0, 6, 20, 1, RGB(0, 0, 0));
    // Each pattern row takes two bytes, the second being padding. 0x55 is 01010101 with the
    // leftmost dot in the high bit and 0 meaning black, so row 0 starts black and row 1, 0xAA,
    // starts white: black falls where x + y is even.
    const BYTE rows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    CBitmap pattern;
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, rows));
    CBrush brush;
    ASSERT_TRUE(brush.CreatePatternBrush(&pattern));
    s.dc.SelectObject(&brush);
    // Half the painted dots come out white, the very colour searched for, so a fill that knew
    // visited dots by their present colour would take them for unfilled.
    ASSERT_TRUE(s.dc.ExtFloodFill(15, 2, RGB(255, 255, 255), FLOODFILLSURFACE));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(s.Black(x, y), ((x + y) % 2) == 0) << x << "," << y;
    EXPECT_FALSE(s.Black(1, 8)) << "below the line stays";
    CBrush white(RGB(255, 255, 255));
    s.dc.SelectObject(&white);
    // White over white changes no dot, so the picture cannot show where the fill has been; it
    // still has to end and report success.
    EXPECT_TRUE(s.dc.ExtFloodFill(3, 9, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_FALSE(s.Black(3, 9));
}

// The fill reads its rows eight and sixty-four dots at a time: on random dots, at every width
// around those blocks and the row's end, in both modes and with a pattern, it must reach exactly
// the dots that a plain search through side neighbours reaches.
TEST(FloodFill, ReachesWhatAPlainSearchReachesOnRandomDotsOfEveryWidth)
{
    std::mt19937 random(7);
    const QRgb red = 0xFFFF0000, white = 0xFFFFFFFF;
    const BYTE checker[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
    CBitmap patternBitmap;
    ASSERT_TRUE(patternBitmap.CreateBitmap(8, 8, 1, 1, checker));
    for (const int width : {1, 3, 7, 8, 9, 15, 63, 64, 65, 70, 129})
        for (const double density : {0.25, 0.55, 0.8})
            for (const UINT mode : {UINT(FLOODFILLSURFACE), UINT(FLOODFILLBORDER)})
                for (const bool pattern : {false, true})
                {
                    const int height = 9;
                    Surface s(width, height, RGB(255, 255, 255), false);
                    QImage& img = *s.dc.Surface();
                    std::bernoulli_distribution isWhite(density);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            img.setPixel(x, y, isWhite(random) ? white : red);
                    // In border mode the start may fall on a red dot; then nothing is marked as
                    // reached and the fill has to leave the picture as it was.
                    const int x0 = int(random() % unsigned(width)), y0 = int(random() % height);
                    // Surface mode fills the start's colour; border mode everything but red.
                    const QRgb key = mode == FLOODFILLSURFACE ? img.pixel(x0, y0) : red;
                    // For a white key, surface mode takes a white dot since true == true. In
                    // border mode the key is red: a red dot gives true == false and stays out, a
                    // white one false == false and is in.
                    auto inside = [&](QRgb c) { return (c == key) == (mode == FLOODFILLSURFACE); };
                    std::vector<char> reached(size_t(width * height), 0);
                    if (inside(img.pixel(x0, y0)))
                    {
                        std::vector<QPoint> todo{{x0, y0}};
                        // Marked when queued, not when taken out, so that no dot enters the list
                        // twice.
                        reached[size_t(y0 * width + x0)] = 1;
                        while (!todo.empty())
                        {
                            const QPoint p = todo.back();
                            todo.pop_back();
                            for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)})
                            {
                                const QPoint q = p + d;
                                if (q.x() < 0 || q.y() < 0 || q.x() >= width || q.y() >= height ||
                                    reached[size_t(q.y() * width + q.x())] || !inside(img.pixel(q)))
                                    continue;
                                reached[size_t(q.y() * width + q.x())] = 1;
                                todo.push_back(q);
                            }
                        }
                    }
                    // A deep copy, because img is the dc's own surface and shows the painted dots
                    // after the fill.
                    const QImage before = img.copy();
                    CBrush green(RGB(0, 255, 0)), checkered;
                    ASSERT_TRUE(checkered.CreatePatternBrush(&patternBitmap));
                    s.dc.SelectObject(pattern ? &checkered : &green);
                    const COLORREF colour = mode == FLOODFILLSURFACE ? gdi::FromQRgb(key) : RGB(255, 0, 0);
                    s.dc.ExtFloodFill(x0, y0, colour, mode);
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                        {
                            // The pattern repeats every 8 dots from the surface's corner, whatever
                            // the start point. At (9, 0) x % 8 is 1, and 0x55 >> 6 has its low bit
                            // set, hence white.
                            const bool black = ((checker[(y % 8) * 2] >> (7 - x % 8)) & 1) == 0;
                            const QRgb painted = pattern ? (black ? 0xFF000000 : white) : 0xFF00FF00;
                            ASSERT_EQ(img.pixel(x, y), reached[size_t(y * width + x)] ? painted : before.pixel(x, y))
                                << "width " << width << " density " << density << " mode " << mode << " pattern "
                                << pattern << " from " << x0 << "," << y0 << " at " << x << "," << y;
                        }
                }
}

namespace {

// Runs work on a thread whose stack is only 64 KB: a fill that recursed per dot or per run would
// overflow it on these areas.
void OnSmallStack(void (*work)(void*), void* arg)
{
    // pthread_create passes on one pointer, so the function and its argument travel together. The
    // struct lives in this frame and stays valid because the thread is joined before the function
    // returns.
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
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

} // namespace

TEST(FloodFill, LargeAreasAndAOneDotSerpentineFillWithoutGrowingTheStack)
{
    struct Case {
        const char* name;
        int size;
        bool serpentine;
    } cases[] = {{"open 4000 x 4000", 4000, false}, {"serpentine 1001", 1001, true}};
    for (const Case& c : cases)
    {
        Surface s(c.size, c.size);
        if (c.serpentine)
            Serpentine(s, c.size);
        // Taken before the fill, for the failure text: the serpentine has 501 rows of 1001 dots
        // plus 500 joints, 502001 white dots.
        const long white = s.Count(RGB(255, 255, 255));
        CBrush black(RGB(0, 0, 0));
        s.dc.SelectObject(&black);
        BOOL filled = FALSE;
        struct Job {
            CDC* dc;
            BOOL* filled;
        } job{&s.dc, &filled};
        OnSmallStack([](void* p) {
            auto* j = static_cast<Job*>(p);
            *j->filled = j->dc->ExtFloodFill(0, 0, RGB(255, 255, 255), FLOODFILLSURFACE);
        }, &job);
        // A thread that could not be started leaves filled at FALSE, so that case stops here too.
        ASSERT_TRUE(filled) << c.name;
        EXPECT_EQ(s.Count(RGB(255, 255, 255)), 0) << c.name;
        EXPECT_EQ(s.Count(RGB(0, 0, 0)), long(c.size) * c.size) << c.name << " filled " << white;
    }
}
