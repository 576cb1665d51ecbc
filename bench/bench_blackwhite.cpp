// SPDX-License-Identifier: Apache-2.0
// Floyd-Steinberg conversion to black and white. EMBLAZER_DITHER_PICTURE names a picture file to
// convert as well (bench/compare-dither uses it to measure on the same picture as the others).

#include "BenchPictures.h"
#include "document/BlackWhiteConversion.h"
#include "document/BmpFile.h"
#include "editor/PictureImport.h"
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

// Times the conversion alone on a private copy of source, which itself stays unchanged for the
// next pass.
void Run(benchmark::State& state, const QImage& source)
{
    // copy() is deep and keeps format and row stride, so source's byte count also fits work.
    QImage work = source.copy();
    const size_t bytes = size_t(source.sizeInBytes());
    for (auto _ : state)
    {
        // The conversion works in place. Without this restore, passes after the first would
        // convert a picture that is already black and white; the pause keeps the copying out of
        // the time.
        state.PauseTiming();
        std::memcpy(work.bits(), source.constBits(), bytes);
        state.ResumeTiming();
        blackwhite::ConvertToBlackWhite(work, work.width(), work.height(), 128);
        benchmark::DoNotOptimize(work.constBits());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(source.width()) * source.height() * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
}

void BM_ConvertToBlackWhite(benchmark::State& state)
{
    Run(state, BenchPicture(int(state.range(0)), int(state.range(1))));
}

void BM_ConvertPictureFile(benchmark::State& state)
{
    bmpfile::Picture picture;
    // Loading happens once, before the loop, and a failure returns without timing anything.
    if (bmpfile::LoadPicture(QString::fromLocal8Bit(qgetenv("EMBLAZER_DITHER_PICTURE")), picture) != bmpfile::Status::Ok)
    {
        state.SkipWithError("EMBLAZER_DITHER_PICTURE is not a readable picture");
        return;
    }
    Run(state, picture.image);
}

// The black-and-white dialog on a large photo: the one scaled copy made when it opens, and one
// preview after a control changed (which must keep up with a slider being dragged).
const QSize kPreviewBox(360, 270);

void BM_PreviewSource(benchmark::State& state)
{
    const QImage photo = BenchPicture(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(pictureimport::MakePreviewSource(photo, QSize(576, 200), kPreviewBox).picture.constBits());
}

void BM_PreviewUpdate(benchmark::State& state)
{
    const QImage photo = BenchPicture(int(state.range(0)), int(state.range(1)));
    const pictureimport::PreviewSource source = pictureimport::MakePreviewSource(photo, QSize(576, 200), kPreviewBox);
    pictureimport::ImportSettings settings = pictureimport::ConversionDefaults();
    settings.placement = int(state.range(2));
    for (auto _ : state)
    {
        settings.bw.threshold = settings.bw.threshold == 128 ? 140 : 128;
        benchmark::DoNotOptimize(pictureimport::Preview(source, settings).constBits());
    }
}

} // namespace

BENCHMARK(BM_PreviewSource)->Args({4000, 3000})->Unit(benchmark::kMillisecond);
// The last argument is the fit: 0 the picture's own size, 5 resized into the logo.
BENCHMARK(BM_PreviewUpdate)->Args({4000, 3000, 0})->Args({4000, 3000, 5})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToBlackWhite)->Args({576, 200})->Args({2000, 2000})->Args({8000, 8000})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Registered at run time, and before RunSpecifiedBenchmarks, so that without the variable the
    // benchmark doesn't exist rather than failing.
    if (!qEnvironmentVariableIsEmpty("EMBLAZER_DITHER_PICTURE"))
        benchmark::RegisterBenchmark("BM_ConvertPictureFile", BM_ConvertPictureFile)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
