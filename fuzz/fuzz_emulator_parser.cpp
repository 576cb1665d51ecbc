// SPDX-License-Identifier: Apache-2.0
// The emulator's command parser: any byte stream, cut into any writes, at any line speed, for the
// plain, bitmap-file, memory-write and byte-by-byte models, and the keyed and legacy stored-graphics
// forms with a small memory.

#include "FuzzSeeds.h"
#include "SimEngine.h"
#include <QTemporaryDir>
#include <cstdint>
#include <memory>

namespace {

const char* const kModels[] = {"BRIX744", "RV7364Z", "GLANT73E", "RV29-80"};
const char* const kGenericModels[] = {"KEYED", "LEGACY"};

QTemporaryDir& Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString ConfigFor(const char* model)
{
    const QString path = Folder().filePath(QString::fromLatin1(model) + ".cfg");
    if (!QFile::exists(path))
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        if (QByteArray(model) == "KEYED" || QByteArray(model) == "LEGACY")
            f.write(QByteArray("LogoForm = ") + (QByteArray(model) == "KEYED" ? "keyed" : "legacy")
                    + "\nNLoghi = 4\nDotX = 64\nDotY = 16\nGSImodel = 0xF0\nCtotcut = 1D 56 00\n");
        else
            f.write("NLoghi = 4\nDotX = 64\nDotY = 16\nGSImodel = 0x86\n"
                "CmdTxLogo = 1B 2A 52\nCmdTxLogo1 = 1B 2A 31\nCmdTxLogo2 = 1B 2A 32\n"
                "CmdRAMFlash = 1C 71 00\nCmdFlashRAM = 1C 72 00\nCmdPrtRAM = 1C 70 00\n"
                "CmdPrtLogo1 = 1C 70 01\nCmdPrtLogo01 = 1C 50 01\nCmdPrtLogo0102 = 1C 51 01 02\nCtotcut = 1B 69\n");
    }
    return path;
}

std::vector<QByteArray> Seeds()
{
    QByteArray raster(128, '\x5A');
    return {QByteArray("\x00\x10\x04\x01\x1D\x49\x01\x1B\xFE\x53\x02", 11),
            QByteArray("\x00\x1B\x2A\x52", 4) + raster + QByteArray("\x1C\x70\x00\x0A\x0A\x1B\x69", 7),
            QByteArray("\x01\x1B\x2A\x31", 4) + QByteArray(62, '\0') + raster,
            QByteArray("\x02\x1B\xFF\x80\x00\x80\x7F\xFF\x98\x1B\xFF\x90\x00\x90\x7F\x00\x3B", 17) + raster + '\0',
            QByteArray("\x03\x1D\x49\x31\x1B\xFF\x08", 7) + raster,
            // Keyed: define key "01" (16 x 2 dots), list the keys, print it, the free memory.
            QByteArray("\x40\x1D\x28\x4C\x0F\x00\x30\x43\x30\x30\x31\x01\x10\x00\x02\x00\x31\x81\x42\x24\x18"
                       "\x1D\x28\x4C\x04\x00\x30\x40\x4B\x43\x1D\x28\x4C\x06\x00\x30\x45\x30\x31\x01\x01"
                       "\x1D\x28\x4C\x02\x00\x30\x33", 48),
            // Legacy: define one 8 x 8 image, print it; a one-time raster.
            QByteArray("\x80\x1C\x71\x01\x01\x00\x01\x00", 8) + QByteArray(8, '\x3C')
                + QByteArray("\x1C\x70\x01\x00\x1D\x76\x30\x00\x01\x00\x02\x00\xFF\x81", 14)};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    sim::SimOptions options;
    options.configPath = (control & 0xC0) ? ConfigFor(kGenericModels[(control & 0x80) ? 1 : 0]) : ConfigFor(kModels[control & 3]);
    options.nvCapacity = 64;
    options.resetMs = 5;
    options.checksumErrors = (control >> 2) & 3;
    options.seriousError = (control & 0x10) != 0;
    options.parallel = (control & 0x20) != 0;
    sim::SimEngine engine(options);
    if (!engine.Load())
        return 0;
    size_t at = 1;
    qint64 now = 0;
    QByteArray out;
    while (at < size)
    {
        // Each write takes up to 1 + (its first byte & 31) bytes; the byte's top bits pick the speed.
        const uint8_t head = data[at];
        const size_t take = std::min<size_t>(size - at, 1 + (head & 31));
        const DWORD baud = (head & 0xC0) == 0xC0 ? 19200 : 9600;
        engine.Feed(data + at, take, now, baud, out);
        now += head & 0x07;
        if (head & 0x20)
            engine.Idle(now, out);
        at += take;
        if (out.size() > (1 << 20))
            out.clear();
    }
    engine.Idle(now + 100, out);
    engine.Finish();
    return 0;
}
