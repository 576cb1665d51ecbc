// SPDX-License-Identifier: Apache-2.0
#pragma once
// Deterministic pictures for the benchmarks: smooth gradients with some noise, as a photograph
// or a scanned logo would have.

#include <QImage>
#include <cstdint>

inline QImage BenchPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const int r = (x * 255) / (width > 1 ? width - 1 : 1);
            const int g = (y * 255) / (height > 1 ? height - 1 : 1);
            const int b = ((x + y) * 255) / (width + height);
            row[x] = qRgb(qBound(0, r + noise, 255), qBound(0, g + noise, 255), qBound(0, b + noise, 255));
        }
    }
    return image;
}

// A black-and-white logo: text-like blocks and a diagonal, in a monochrome-looking RGB32 picture.
inline QImage BenchLogo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
        {
            const bool black = ((x / 12 + y / 16) % 3 == 0) || (x * height / width == y);
            row[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return image;
}
