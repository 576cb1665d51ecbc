// SPDX-License-Identifier: Apache-2.0
// Reading and writing logo files.

#include "BenchPictures.h"
#include "document/BmpFile.h"
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Call it once the timed loop is over, when iterations() holds the full count. The total goes in
// as millions of dots and kIsRate divides it by the elapsed time: 1000 passes over 576 x 200 give
// 115.2, so two seconds of them report 57.6.
void SetRate(benchmark::State& state, int width, int height)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

QByteArray Encode(const QImage& image, const char* format)
{
    // The buffer writes straight into this array, which therefore has to outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

void Decode(benchmark::State& state, const QByteArray& file, int width, int height)
{
    for (auto _ : state)
    {
        // A fresh picture each pass, so no pass can reuse the pixels of the one before.
        bmpfile::Picture picture;
        if (bmpfile::DecodePicture(file, picture) != bmpfile::Status::Ok)
            state.SkipWithError("decode failed");
        // Keeps the compiler from dropping a decode whose pixels nobody reads.
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    SetRate(state, width, height);
}

void BM_ReadMonochromeBmp(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    // The file is encoded once, as the argument, before the timed loop starts.
    Decode(state, bmpfile::EncodeMonochromeBmp(BenchLogo(w, h)), w, h);
}

void BM_ReadColourBmp(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    Decode(state, Encode(BenchPicture(w, h), "bmp"), w, h);
}

// Capture, padded bottom-up rows and the atomic write to disk.
void BM_WriteMonochromeBmp(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const QImage logo = BenchLogo(w, h);
    QTemporaryDir dir;
    const QString path = dir.filePath("logo.bmp");
    for (auto _ : state)
    {
        // Encoding is inside the loop and so timed with the write; from the second pass on, the
        // path already exists and is replaced.
        if (!bmpfile::WriteFileAtomically(path, bmpfile::EncodeMonochromeBmp(logo)))
            state.SkipWithError("write failed");
    }
    SetRate(state, w, h);
}

} // namespace

BENCHMARK(BM_ReadMonochromeBmp)->Args({576, 200})->Args({832, 1200});
BENCHMARK(BM_ReadColourBmp)->Args({576, 200})->Args({2000, 2000});
// Wall time: the write waits on the disk's flush, which CPU time leaves out.
BENCHMARK(BM_WriteMonochromeBmp)->Args({576, 200})->Args({832, 1200})->UseRealTime();
BENCHMARK_MAIN();
