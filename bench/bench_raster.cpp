// SPDX-License-Identifier: Apache-2.0
// The printer data of a logo: capture from the surface, fit, options, complement, bitmap form.

#include "BenchPictures.h"
#include "document/EmblazerDoc.h"
#include "document/PrinterData.h"
#include "document/RasterCanvas.h"
#include <benchmark/benchmark.h>

namespace {

// A document with its bitmap selected into a device context, ready for capture without a view. The
// document points at the dc member beside it, so a Logo must stay where it was built.
struct Logo {
    Logo(int width, int height)
    {
        doc.m_bitmap.CreateFromImage(BenchLogo(width, height), true);
        dc.CreateCompatibleDC();
        dc.SelectObject(&doc.m_bitmap);
        doc.m_pMemDC = &dc;
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        // The printer area equals the logo here; a benchmark that wants fitting enlarges it
        // afterwards.
        doc.m_dwDotX = DWORD(width);
        doc.m_dwDotY = DWORD(height);
    }
    CEmblazerDoc doc;
    // Declared after doc, so it is destroyed first, while the bitmap selected into it still
    // exists.
    CDC dc;
};

void SetRate(benchmark::State& state, int width, int height)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_Capture(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Logo logo(w, h);
    // Only the capture is timed, as the logo is drawn and selected once above.
    for (auto _ : state)
        benchmark::DoNotOptimize(logo.doc.CaptureBits(&logo.dc));
    SetRate(state, w, h);
}

// The whole conversion a plain-form road runs, with Reverse Row to include the row work.
void BM_PrinterDataPlain(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Logo logo(w, h);
    PrinterDataOptions options;
    options.bReverseRow = TRUE;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPrinterData(logo.doc, &logo.dc, options));
    SetRate(state, w, h);
}

// The bitmap form, centred into a larger printer area.
void BM_PrinterDataBitmapFit(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Logo logo(w, h);
    // Overrides the equal size set by Logo: a 576 x 200 logo goes into 640 x 240, leaving 32 dots
    // at each side and 20 rows above and below.
    logo.doc.m_dwDotX = DWORD(w + 64);
    logo.doc.m_dwDotY = DWORD(h + 40);
    PrinterDataOptions options;
    options.bBitmapForm = true;
    options.bReverseImage = TRUE;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildPrinterData(logo.doc, &logo.dc, options));
    // The rate counts the logo's own dots, 115200 for 576 x 200, not the 153600 of the enlarged
    // area.
    SetRate(state, w, h);
}

} // namespace

BENCHMARK(BM_Capture)->Args({576, 200})->Args({832, 1200});
BENCHMARK(BM_PrinterDataPlain)->Args({576, 200})->Args({832, 1200});
BENCHMARK(BM_PrinterDataBitmapFit)->Args({576, 200})->Args({832, 1200});
BENCHMARK_MAIN();
