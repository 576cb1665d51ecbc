// SPDX-License-Identifier: Apache-2.0
// Painting the editor view: a full repaint of a large logo magnified 800 % with the grid, the
// same logo dot for dot, scrolling across it, and a pen stroke drawn through the view's mouse
// handlers, each through the view's real widget on the offscreen platform (paint events, the
// backing store and all).

#include "BenchPictures.h"
#include "BenchQtMain.h"
#include "BenchShownLogo.h"
#include "document/EmblazerDoc.h"
#include "editor/EmblazerView.h"
#include "editor/LogoCanvas.h"
#include "editor/ToolId.h"
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

// 832 x 1200 dots magnified at 800 %: 45 x 45 dots in a 360-pixel square, grid on.
void BM_RepaintMagnified800WithGrid(benchmark::State& state)
{
    ShownLogo logo(832, 1200, QSize(362, 362));
    logo.view.BeginZoomChoice(8, 45);
    logo.view.EnterZoom(CPoint(300, 500));
    logo.view.m_bZoomed = TRUE;
    logo.view.m_bShowGrid = TRUE;
    LogoCanvas* canvas = logo.view.GetCanvas();
    QApplication::processEvents();
    for (auto _ : state)
        canvas->repaint();
    state.counters["px"] = double(canvas->width()) * canvas->height();
}
BENCHMARK(BM_RepaintMagnified800WithGrid)->Unit(benchmark::kMillisecond);

// The whole 832 x 1200 logo dot for dot, every pixel exposed.
void BM_RepaintWholeLogo(benchmark::State& state)
{
    ShownLogo logo(832, 1200, QSize(834, 1202));
    LogoCanvas* canvas = logo.view.GetCanvas();
    for (auto _ : state)
        canvas->repaint();
    state.counters["px"] = double(canvas->width()) * canvas->height();
}
BENCHMARK(BM_RepaintWholeLogo)->Unit(benchmark::kMillisecond);

// Scrolling a 600 x 400 window across the 832 x 1200 logo, 16 pixels a step, down then right,
// each step painted before the next.
void BM_ScrollAcrossLogo(benchmark::State& state)
{
    ShownLogo logo(832, 1200, QSize(600, 400));
    QScrollArea* area = logo.view.GetScrollArea();
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    int steps = 0;
    for (auto _ : state)
    {
        for (int y = 0; y <= vertical->maximum(); y += 16, ++steps)
        {
            vertical->setValue(y);
            QApplication::processEvents();
        }
        for (int x = 0; x <= horizontal->maximum(); x += 16, ++steps)
        {
            horizontal->setValue(x);
            QApplication::processEvents();
        }
        vertical->setValue(0);
        horizontal->setValue(0);
        QApplication::processEvents();
    }
    state.counters["step"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScrollAcrossLogo)->Unit(benchmark::kMillisecond);

// A 1000-point pen stroke across a 600 x 400 window of the 832 x 1200 logo: the press (with its
// undo copy of the whole logo), 998 moves, the release that draws the stroke into the logo, and
// the paint of what it changed. paintEvery 0 paints once at the end (moves arriving faster than
// the screen is painted); n paints after every n moves.
void BM_PenStroke1000Points(benchmark::State& state)
{
    const int paintEvery = int(state.range(0));
    ShownLogo logo(832, 1200, QSize(600, 400));
    logo.view.ChangeTool(toolPen);
    std::vector<CPoint> points;
    for (int i = 0; i < 1000; ++i)
        points.emplace_back(10 + (i * 7) % 580, 10 + (i * 3) % 380);
    QApplication::processEvents();
    for (auto _ : state)
    {
        logo.view.OnLButtonDown(MK_LBUTTON, points.front());
        for (size_t i = 1; i + 1 < points.size(); ++i)
        {
            logo.view.OnMouseMove(MK_LBUTTON, points[i]);
            if (paintEvery && i % size_t(paintEvery) == 0)
                QApplication::processEvents();
        }
        logo.view.OnLButtonUp(0, points.back());
        QApplication::processEvents();
    }
    state.counters["points"] = double(points.size());
}
BENCHMARK(BM_PenStroke1000Points)->Arg(0)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInQtApplication(argc, argv);
}
