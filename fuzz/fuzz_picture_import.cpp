// SPDX-License-Identifier: Apache-2.0
// Picture import beyond BMP (PNG, GIF, JPEG, PBM/PGM/PPM, XPM, ICO, ...): any bytes decode or are
// refused, and a decoded picture is the picture laid over white: a transparent dot is white, an
// opaque one keeps its colour, a half-transparent one lies between the two, at any depth (16-bit
// pictures included). The grey road gives the same dots as the colour road.

#include "FuzzSeeds.h"
#include "document/BmpFile.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::vector<QByteArray> Seeds()
{
    QImage alpha(13, 5, QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y)
        for (int x = 0; x < alpha.width(); ++x)
            alpha.setPixel(x, y, qRgba(x * 19, y * 50, 200 - x * 9, (x * 20 + y * 60) & 0xFF));
    alpha.setPixel(0, 0, qRgba(0, 0, 0, 0));
    QImage deep = alpha.convertToFormat(QImage::Format_RGBA64);
    QImage deepGrey(9, 4, QImage::Format_Grayscale16);
    for (int y = 0; y < deepGrey.height(); ++y)
        for (int x = 0; x < deepGrey.width(); ++x)
            reinterpret_cast<quint16*>(deepGrey.scanLine(y))[x] = quint16(x * 7000 + y * 3);
    QImage palette = alpha.convertToFormat(QImage::Format_Indexed8);
    palette.setColor(0, qRgba(10, 20, 30, 0));
    return {EncodeImage(alpha, "png"),
            EncodeImage(deep, "png"),
            EncodeImage(deep.convertToFormat(QImage::Format_RGBX64), "png"),
            EncodeImage(deepGrey, "png"),
            EncodeImage(alpha.convertToFormat(QImage::Format_Grayscale8), "png"),
            EncodeImage(palette, "png"),
            EncodeImage(alpha.convertToFormat(QImage::Format_RGB32), "jpeg"),
            EncodeImage(alpha.convertToFormat(QImage::Format_Mono), "pbm"),
            EncodeImage(alpha.convertToFormat(QImage::Format_Grayscale8), "pgm"),
            EncodeImage(alpha, "ppm"),
            EncodeImage(alpha, "xpm"),
            EncodeImage(alpha, "ico"),
            QByteArray("P1\n3 2\n0 1 0\n1 0 1\n"),
            QByteArray("P2\n2 2\n65535\n0 65535\n32768 1\n"),
            // A GIF of 2 x 1 dots whose first colour is transparent.
            QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b")};
}

// The picture as the readers give it, without the program's laying over white: the oracle.
QImage Independent(const QByteArray& file)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(bmpfile::kAllocationLimitMb);
    QImage image;
    reader.read(&image);
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv); // the format plugins are found through it
    WriteSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    if (file.startsWith("BM"))
        return 0; // fuzz_bitmap_reader's
    {
        // Pictures large enough to slow the runs down are the readers' to decode, not the program's.
        QBuffer probe;
        probe.setData(file);
        probe.open(QIODevice::ReadOnly);
        const QSize declared = QImageReader(&probe).size();
        if (declared.isValid() && qint64(declared.width()) * declared.height() > (1 << 18))
            return 0;
    }
    bmpfile::Picture picture;
    if (bmpfile::DecodePicture(file, picture) != bmpfile::Status::Ok)
        return 0;
    const QImage& out = picture.image;
    Check(out.format() == QImage::Format_RGB32 && !picture.isBmp && !picture.monochrome);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            Check(qAlpha(out.pixel(x, y)) == 255);
    Check(out.width() >= 1 && out.height() >= 1 && out.width() <= bmpfile::kMaxSide && out.height() <= bmpfile::kMaxSide
          && qint64(out.width()) * out.height() <= bmpfile::kMaxPixels);

    const QImage decoded = Independent(file);
    Check(decoded.size() == out.size() && picture.sourceDepth == decoded.depth());
    // A reader may leave dots unset (a GIF without a colour table): such a picture is no oracle.
    if (Independent(file) != decoded)
        return 0;
    const QImage straight = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y)
    {
        const auto* got = reinterpret_cast<const QRgb*>(out.constScanLine(y));
        const auto* src = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        for (int x = 0; x < out.width(); ++x)
        {
            const QRgb c = src[x], o = got[x];
            const int a = decoded.hasAlphaChannel() ? qAlpha(c) : 255;
            if (a == 0)
                Check((o & 0xFFFFFF) == 0xFFFFFF);
            else if (a == 255)
                Check((o & 0xFFFFFF) == (c & 0xFFFFFF));
            else
                for (const int shift : {16, 8, 0})
                {
                    const int from = int(c >> shift) & 0xFF, to = int(o >> shift) & 0xFF;
                    const int expect = (from * a + 255 * (255 - a)) / 255;
                    Check(to >= from && std::abs(to - expect) <= 1);
                }
        }
    }

    // keepGrey: a grey picture stays grey with the same dots; any other comes out as above.
    bmpfile::Picture grey;
    Check(bmpfile::DecodePicture(file, grey, true) == bmpfile::Status::Ok);
    if (grey.image.format() == QImage::Format_Grayscale8)
    {
        Check(grey.image.size() == out.size());
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
            {
                const int g = grey.image.constScanLine(y)[x];
                Check(out.pixel(x, y) == qRgb(g, g, g));
            }
    }
    else
        Check(grey.image == out);
    return 0;
}
