// SPDX-License-Identifier: Apache-2.0
// The editor's flood fill, pen stroke and Undo: an open area (2048 x 2048, the most dots a logo may
// have, solid and with a pattern; 4000 x 4000 as a stress size), a one-dot-wide serpentine (every
// row its own run), a dithered logo, the Fill tool's whole click through the view, a 1000-point
// stroke through the view's mouse handlers and the Undo of an 832 x 1200 logo. Throughput in dots
// per second, counting the dots a fill changes.

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "BenchShownLogo.h"
#include "document/BlackWhiteConversion.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/ToolId.h"
#include "editor/tools/FillTool.h"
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
    state.counters["dots_changed"] = double(dots);
    state.SetItemsProcessed(int64_t(state.iterations()) * dots);
}

void BM_FloodFillOpenArea4000(benchmark::State& state)
{
    Surface s(4000, 4000, true);
    s.dc.FillSolidRect(0, 0, 4000, 4000, RGB(255, 255, 255));
    FillAlternately(state, s.dc, CPoint(1234, 2345), 4000L * 4000L);
}
void BM_FloodFillOpenArea2048(benchmark::State& state)
{
    Surface s(2048, 2048, true);
    s.dc.FillSolidRect(0, 0, 2048, 2048, RGB(255, 255, 255));
    FillAlternately(state, s.dc, CPoint(1234, 345), 2048L * 2048L);
}
BENCHMARK(BM_FloodFillOpenArea2048)->Unit(benchmark::kMillisecond);

// The same area filled with pattern 6 (a pattern takes the masked path: the painted dots may keep
// the area's colour); each pass starts from the white area again, its restore not timed. The rate
// counts the dots the pattern turns black.
void BM_FloodFillPatternOpenArea2048(benchmark::State& state)
{
    Surface s(2048, 2048, true);
    CBitmap patternBitmap;
    CFillTool::LoadPattern(int(state.range(0)), patternBitmap);
    CBrush pattern;
    pattern.CreatePatternBrush(&patternBitmap);
    s.dc.FillSolidRect(0, 0, 2048, 2048, RGB(255, 255, 255));
    s.dc.SelectObject(&pattern);
    s.dc.ExtFloodFill(1234, 345, RGB(255, 255, 255), FLOODFILLSURFACE);
    int64_t changed = 0;
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x)
            changed += s.dc.GetPixel(x, y) != RGB(255, 255, 255);
    state.counters["dots_changed"] = double(changed);
    for (auto _ : state)
    {
        state.PauseTiming();
        s.dc.FillSolidRect(0, 0, 2048, 2048, RGB(255, 255, 255));
        s.dc.SelectObject(&pattern);
        state.ResumeTiming();
        s.dc.ExtFloodFill(1234, 345, RGB(255, 255, 255), FLOODFILLSURFACE);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * changed);
}
BENCHMARK(BM_FloodFillPatternOpenArea2048)->Arg(6)->Unit(benchmark::kMillisecond);

// A stress size: four times the dots a logo may have.
BENCHMARK(BM_FloodFillOpenArea4000)->Unit(benchmark::kMillisecond)->Name("BM_FloodFillOpenArea4000_stress");

// A white path one dot wide winding row by row through a red square (a colour surface, so that
// the path's black and white passes never join the walls); the path's dots.
long DrawSerpentine(CDC& dc, int size)
{
    dc.FillSolidRect(0, 0, size, size, RGB(255, 0, 0));
    long dots = 0;
    for (int y = 0; y < size; y += 2)
    {
        dc.FillSolidRect(0, y, size, 1, RGB(255, 255, 255));
        dots += size;
        if (y + 1 < size)
        {
            dc.SetPixel((y / 2) % 2 == 0 ? size - 1 : 0, y + 1, RGB(255, 255, 255));
            ++dots;
        }
    }
    return dots;
}

constexpr int kSerpentineSize = 2001;

void BM_FloodFillSerpentine(benchmark::State& state)
{
    Surface s(kSerpentineSize, kSerpentineSize, false);
    const long dots = DrawSerpentine(s.dc, kSerpentineSize);
    FillAlternately(state, s.dc, CPoint(0, 0), dots);
}
BENCHMARK(BM_FloodFillSerpentine)->Unit(benchmark::kMillisecond);

// A dithered 832 x 1200 picture, the fill started on its largest white area; restored each pass.
QImage DitheredLogo()
{
    QImage picture = BenchPicture(832, 1200);
    blackwhite::ConvertToBlackWhite(picture, 832, 1200, 128);
    return picture;
}

void BM_FloodFillDitheredLogo(benchmark::State& state)
{
    Surface s(832, 1200, true);
    CBitmap source;
    source.CreateFromImage(DitheredLogo(), true);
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

// The Fill tool's click as the user waits for it: the press (the undo copy, the fill), the release,
// and the view painted again. An open 2048 x 2048 logo shown whole, filled black and white in turn
// (pattern 0), or with pattern 6 from white each time (its restore not timed).
void BM_FillToolClick2048(benchmark::State& state)
{
    QImage white(2048, 2048, QImage::Format_RGB32);
    white.fill(Qt::white);
    ShownLogo logo(white, QSize(2050, 2050));
    logo.doc.m_nTool = toolFill;
    const int pattern = int(state.range(0));
    logo.view.m_nFillPattern = pattern;
    auto click = [&] {
        logo.view.OnLButtonDown(MK_LBUTTON, CPoint(700, 900));
        logo.view.OnLButtonUp(0, CPoint(700, 900));
    };
    click();
    int64_t changed = 0;
    const QImage* filled = logo.view.m_dcLogo.Surface();
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x)
            changed += (filled->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    if (changed == 0)
    {
        state.SkipWithError("the click filled nothing");
        return;
    }
    state.counters["dots_changed"] = double(changed);
    if (!pattern)
        click(); // white again
    for (auto _ : state)
    {
        if (pattern)
        {
            state.PauseTiming();
            logo.view.m_dcLogo.FillSolidRect(0, 0, 2048, 2048, RGB(255, 255, 255));
            state.ResumeTiming();
        }
        click();
        logo.view.GetWidget()->repaint();
        QApplication::processEvents();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * changed);
}
BENCHMARK(BM_FillToolClick2048)->Arg(0)->Arg(6)->Unit(benchmark::kMillisecond);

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

// The three fill pictures that bench/compare-fill gives another fill: open.png, serpentine.png and
// dithered.png in the folder.
bool WriteFillPictures(const QString& folder)
{
    QImage open(2048, 2048, QImage::Format_RGB32);
    open.fill(Qt::white);
    Surface serpentine(kSerpentineSize, kSerpentineSize, false);
    DrawSerpentine(serpentine.dc, kSerpentineSize);
    return open.save(folder + "/open.png") && serpentine.dc.Surface()->save(folder + "/serpentine.png") &&
           DitheredLogo().save(folder + "/dithered.png");
}

} // namespace

int main(int argc, char** argv)
{
    // EMBLAZER_WRITE_FILL_PICTURES=folder: the pictures are written there, and nothing is run.
    const QString folder = qEnvironmentVariable("EMBLAZER_WRITE_FILL_PICTURES");
    if (!folder.isEmpty())
    {
        QApplication app(argc, argv);
        return WriteFillPictures(folder) ? 0 : 1;
    }
    return RunBenchmarksInQtApplication(argc, argv);
}
