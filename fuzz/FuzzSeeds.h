// SPDX-License-Identifier: Apache-2.0
#pragma once
// Seed corpus for a fuzz target: fuzz/run starts each target once with EMBLAZER_FUZZ_SEEDS naming
// a folder; a target that calls WriteSeedsIfAsked from LLVMFuzzerInitialize then writes its seeds
// there and ends.

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <cstdlib>
#include <vector>

// A broken rule ends the run, naming its line.
inline void Check(bool condition, unsigned line = __builtin_LINE())
{
    if (condition)
        return;
    std::fprintf(stderr, "rule broken at line %u\n", line);
    std::abort();
}

inline void WriteSeedsIfAsked(const std::vector<QByteArray>& seeds)
{
    const QByteArray folder = qgetenv("EMBLAZER_FUZZ_SEEDS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(QString::fromLocal8Bit(folder));
    int n = 0;
    for (const QByteArray& seed : seeds)
    {
        QFile file(QDir(QString::fromLocal8Bit(folder)).filePath(QString("seed-%1").arg(n++)));
        if (file.open(QIODevice::WriteOnly))
            file.write(seed);
    }
    std::exit(0);
}

// The initialiser of a target whose only preparation is its seed corpus.
#define EMBLAZER_FUZZ_SEEDS(seeds)                                                                  \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                               \
    {                                                                                                \
        WriteSeedsIfAsked(seeds);                                                                    \
        return 0;                                                                                    \
    }

// A picture as a file of the given format, for the picture readers' seeds.
inline QByteArray EncodeImage(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}
