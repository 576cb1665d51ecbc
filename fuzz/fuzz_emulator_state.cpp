// SPDX-License-Identifier: Apache-2.0
// The emulator's state file: any bytes load or are ignored, and what is loaded survives being
// saved and loaded again unchanged: every slot's flash of the model's raster size, every write
// count a count (never negative).

#include "FuzzSeeds.h"
#include "SimEngine.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QTemporaryDir& Folder()
{
    // Being static, the directory is created on the first call and lasts until the process exits,
    // so the configuration written once at start-up is still there for every later run.
    static QTemporaryDir dir;
    return dir;
}

// Start-up and each run build their paths here, so the configuration that is written is the one
// the engines load.
sim::SimOptions Options()
{
    sim::SimOptions options;
    options.configPath = Folder().filePath("BRIX744.cfg");
    options.stateFile = Folder().filePath("state.json");
    return options;
}

QJsonObject Slot(const QJsonValue& data, const QJsonValue& writes)
{
    QJsonObject slot;
    // An undefined value leaves its key out altogether, which is how the seeds get slot 256
    // without a count and slot 02 without data.
    if (!data.isUndefined())
        slot.insert("data", data);
    if (!writes.isUndefined())
        slot.insert("writes", writes);
    return slot;
}

QByteArray State(const std::vector<std::pair<const char*, QJsonObject>>& entries)
{
    QJsonObject slotMap;
    for (const auto& [key, slot] : entries)
        slotMap.insert(QString::fromLatin1(key), slot);
    QJsonObject root;
    root.insert("model", "BRIX744");
    root.insert("slots", slotMap);
    return QJsonDocument(root).toJson();
}

std::vector<QByteArray> Seeds()
{
    const QString raster = QString::fromLatin1(QByteArray(128, '\x5A').toBase64());
    const QJsonValue none(QJsonValue::Undefined);
    // A full raster is 128 bytes; "AAEC" decodes to only 3 and the doubled one to 256. The counts
    // run from -7 to 1e12, beyond 32 bits.
    return {State({{"1", Slot(raster, 3)}, {"4", Slot("AAEC", 1)}}),
            State({{"0", Slot(raster + raster, -7)}, {"255", Slot("!!not base64", 2147483647)},
                   {"256", Slot(raster, none)}, {"02", Slot(none, 1e12)}}),
            QByteArray(R"({"model":"OTHER","slots":{"1":{"data":"AA==","writes":1}}})"),
            QByteArray(R"({"model":"BRIX744","slots":[1,2]})")};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteSeedsIfAsked(Seeds());
    QFile cfg(Options().configPath);
    cfg.open(QIODevice::WriteOnly);
    cfg.write("NLoghi = 4\nDotX = 64\nDotY = 16\nGSImodel = 0x22\nCmdTxLogo1 = 1D 2A 31\nCmdRAMFlash = 1C 71 00\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const sim::SimOptions options = Options();
    {
        // The inner scope closes the file, so its bytes are flushed before the engine opens it.
        QFile state(options.stateFile);
        if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        state.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    sim::SimEngine first(options);
    Check(first.Load());
    // One bit per dot: 64 x 16 dots give 128 bytes.
    const qsizetype raster = qsizetype(first.DotX() * first.DotY() / 8);
    // Goes one past 255, the largest slot number a byte can hold.
    for (int slot = 0; slot <= 256; ++slot)
    {
        const QByteArray flash = first.Flash(slot);
        // A slot without flash must also have no writes counted; a partly filled raster is never
        // accepted.
        Check(flash.isEmpty() ? first.WriteCount(slot) == 0 : flash.size() == raster);
        Check(first.WriteCount(slot) >= 0);
    }
    // The first engine is still alive when the second loads, so saving cannot be left to its
    // destructor.
    first.Finish();

    sim::SimEngine second(options);
    Check(second.Load());
    for (int slot = 0; slot <= 256; ++slot)
        Check(second.Flash(slot) == first.Flash(slot) && second.WriteCount(slot) == first.WriteCount(slot));
    return 0;
}
