#pragma once
// Seed corpus for a fuzz target: fuzz/run starts each target once with EMBLAZER_FUZZ_SEEDS naming
// a folder; a target that calls WriteSeedsIfAsked from LLVMFuzzerInitialize then writes its seeds
// there and ends.

#include <QByteArray>
#include <QDir>
#include <QFile>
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
