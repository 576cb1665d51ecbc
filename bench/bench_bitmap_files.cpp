// Reading and writing logo files.

#include "BenchPictures.h"
#include "document/BmpFile.h"
#include "document/RasterCanvas.h"
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void SetRate(benchmark::State& state, int width, int height)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(width) * height * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

void BM_ReadMonochromeBmp(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const QByteArray file = bmpfile::EncodeMonochromeBmp(BenchLogo(w, h));
    for (auto _ : state)
    {
        bmpfile::Picture picture;
        if (bmpfile::DecodePicture(file, picture) != bmpfile::Status::Ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    SetRate(state, w, h);
}

void BM_ReadColourBmp(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    const QByteArray file = Encode(BenchPicture(w, h), "bmp");
    for (auto _ : state)
    {
        bmpfile::Picture picture;
        if (bmpfile::DecodePicture(file, picture) != bmpfile::Status::Ok)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.image.constBits());
    }
    SetRate(state, w, h);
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
        const CBufferUC canvas = raster::Capture(logo, w, h);
        const CBufferUC header = bmpfile::StandardHeader(w, h);
        QByteArray bytes(reinterpret_cast<const char*>(header.GetpBuf()), int(header.GetSize()));
        bytes += bmpfile::FileRowsFromCanvas(canvas, w, h);
        if (!bmpfile::WriteFileAtomically(path, bytes))
            state.SkipWithError("write failed");
    }
    SetRate(state, w, h);
}

} // namespace

BENCHMARK(BM_ReadMonochromeBmp)->Args({576, 200})->Args({832, 1200});
BENCHMARK(BM_ReadColourBmp)->Args({576, 200})->Args({2000, 2000});
BENCHMARK(BM_WriteMonochromeBmp)->Args({576, 200})->Args({832, 1200});
BENCHMARK_MAIN();
