// Floyd-Steinberg conversion to black and white. EMBLAZER_DITHER_PICTURE names a picture file to
// convert as well (bench/compare-dither uses it to measure on the same picture as the others).

#include "BenchPictures.h"
#include "document/BlackWhiteConversion.h"
#include "document/BmpFile.h"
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

} // namespace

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
