// The editor's flood fill, pen stroke and Undo: a 4000 x 4000 open area, a one-dot-wide
// serpentine (every row its own run), a dithered logo, a 1000-point stroke through the view's
// mouse handlers and the Undo of an 832 x 1200 logo. Throughput in dots per second.

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "BenchShownLogo.h"
#include "document/BlackWhiteConversion.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/ToolId.h"
#include "framework/Gdi.h"
#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

struct Surface {
    Surface(int w, int h, bool mono)
    {
        bitmap.CreateBitmap(w, h, 1, mono ? 1 : 32, nullptr);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
    }
    CBitmap bitmap;
    CDC dc;
};

// Each pass fills the area with the other colour, so that no restore is timed.
void FillAlternately(benchmark::State& state, CDC& dc, CPoint start, long dots)
{
    CBrush black(RGB(0, 0, 0)), white(RGB(255, 255, 255));
    bool toBlack = dc.GetPixel(start) == RGB(255, 255, 255);
    for (auto _ : state)
    {
        dc.SelectObject(toBlack ? &black : &white);
        dc.ExtFloodFill(start.x, start.y, toBlack ? RGB(255, 255, 255) : RGB(0, 0, 0), FLOODFILLSURFACE);
        toBlack = !toBlack;
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * dots);
}

void BM_FloodFillOpenArea4000(benchmark::State& state)
{
    Surface s(4000, 4000, true);
    s.dc.FillSolidRect(0, 0, 4000, 4000, RGB(255, 255, 255));
    FillAlternately(state, s.dc, CPoint(1234, 2345), 4000L * 4000L);
}
// A stress size: four times the dots a logo may have.
BENCHMARK(BM_FloodFillOpenArea4000)->Unit(benchmark::kMillisecond)->Name("BM_FloodFillOpenArea4000_stress");

// A white path one dot wide winding row by row through a red square (a colour surface, so that
// the path's black and white passes never join the walls).
void BM_FloodFillSerpentine(benchmark::State& state)
{
    const int size = 2001;
    Surface s(size, size, false);
    s.dc.FillSolidRect(0, 0, size, size, RGB(255, 0, 0));
    long dots = 0;
    for (int y = 0; y < size; y += 2)
    {
        s.dc.FillSolidRect(0, y, size, 1, RGB(255, 255, 255));
        dots += size;
        if (y + 1 < size)
        {
            s.dc.SetPixel((y / 2) % 2 == 0 ? size - 1 : 0, y + 1, RGB(255, 255, 255));
            ++dots;
        }
    }
    FillAlternately(state, s.dc, CPoint(0, 0), dots);
}
BENCHMARK(BM_FloodFillSerpentine)->Unit(benchmark::kMillisecond);

// A dithered 832 x 1200 picture, the fill started on its largest white area; restored each pass.
void BM_FloodFillDitheredLogo(benchmark::State& state)
{
    QImage picture = BenchPicture(832, 1200);
    blackwhite::ConvertToBlackWhite(picture, 832, 1200, 128);
    Surface s(832, 1200, true);
    CBitmap source;
    source.CreateFromImage(picture, true);
    CDC from;
    from.CreateCompatibleDC(nullptr);
    from.SelectObject(&source);
    CBrush black(RGB(0, 0, 0));
    s.dc.SelectObject(&black);
    // The rate counts the dots the fill changes, not the whole picture.
    s.dc.BitBlt(0, 0, 832, 1200, &from, 0, 0, SRCCOPY);
    const QImage before = s.dc.Surface()->copy();
    s.dc.ExtFloodFill(831, 1199, s.dc.GetPixel(831, 1199), FLOODFILLSURFACE);
    int64_t changed = 0;
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 832; ++x)
            changed += before.pixel(x, y) != s.dc.Surface()->pixel(x, y);
    state.counters["dots_changed"] = double(changed);
    for (auto _ : state)
    {
        state.PauseTiming();
        s.dc.BitBlt(0, 0, 832, 1200, &from, 0, 0, SRCCOPY);
        state.ResumeTiming();
        s.dc.ExtFloodFill(831, 1199, s.dc.GetPixel(831, 1199), FLOODFILLSURFACE);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * changed);
}
BENCHMARK(BM_FloodFillDitheredLogo)->Unit(benchmark::kMillisecond);

// Press, 1000 moves and the release of a brush through the view's handlers (the undo copy of
// the press, the stroke's points, its drawing into the logo at the release).
void BM_BrushStroke1000Points(benchmark::State& state)
{
    ShownLogo logo(832, 1200, QSize(834, 1202));
    logo.doc.m_nTool = toolBrush;
    logo.doc.SetPenWidth(int(state.range(0)));
    for (auto _ : state)
    {
        logo.view.OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
        for (int i = 0; i < 1000; ++i)
            logo.view.OnMouseMove(MK_LBUTTON, CPoint(10 + (i * 7) % 800, 10 + (i * 13) % 1150));
        logo.view.OnLButtonUp(0, CPoint(400, 600));
    }
}
BENCHMARK(BM_BrushStroke1000Points)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

// What the user waits for: the copy put back and the view painted again.
void BM_Undo832x1200(benchmark::State& state)
{
    ShownLogo logo(832, 1200, QSize(834, 1202));
    logo.view.TakeWholeUndoCopy();
    for (auto _ : state)
    {
        logo.view.m_nUndoCount = 1;
        logo.view.OnEditUndo();
        // Painted at once: the offscreen platform may leave a posted update for later.
        logo.view.GetWidget()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 832 * 1200);
}
BENCHMARK(BM_Undo832x1200)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
