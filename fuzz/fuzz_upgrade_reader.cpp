// SPDX-License-Identifier: Apache-2.0
// The upgrade-file reader: header and slot table checks, the slot bounds, the cipher and the two
// slot data forms, on any bytes.

#include "FuzzSeeds.h"
#include "document/PswSlotFile.h"
#include "libs/upgrade/PswFormat.h"
#include <cstdint>
#include <algorithm>
#include <cstring>

namespace {

// Turns three well-formed files into seeds, then takes each input through the header parser and,
// slot by slot, through CheckSlot, the cipher and the drawing, and back again. A refused header
// ends the run and a refused slot is skipped, both as normal results. What an accepted one
// promises is checked with a trap, so a broken promise shows up as a crash of the fuzzer.
std::vector<QByteArray> Seeds()
{
    psw::NewFile plain;
    plain.printerName = "TOLVAN6";
    plain.firmware = QByteArray(40, '\x11');
    plain.logos = {{16, 4, QByteArray(8, '\x5A')}, {8, 8, {}}};
    psw::NewFile bitmap = plain;
    bitmap.printerName = "RV7364Z";
    bitmap.key = 0xC3;
    psw::NewFile none;
    none.printerName = "EJ64";
    return {psw::BuildFile(plain), psw::BuildFile(bitmap), psw::BuildFile(none)};
}

} // namespace

EMBLAZER_FUZZ_SEEDS(Seeds())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    psw::Header header;
    if (psw::ParseHeader(file.left(psw::kMaxTableEnd), file.size(), header) != psw::Status::Ok)
        return 0;
    if (header.TableEnd() > DWORD(file.size()) || header.logos.size() > size_t(psw::kMaxSlots))
        __builtin_trap();
    const bool bitmapForm = psw::IsBitmapStoredName(header.name);
    for (int i = 0; i < int(header.logos.size()); ++i)
    {
        const psw::SlotRecord& slot = header.logos[size_t(i)];
        const DWORD length = psw::SlotLength(slot.Width(), slot.Height(), bitmapForm);
        if (psw::CheckSlot(header, i, length, file.size()) != psw::SlotCheck::Ok)
            continue;
        const qint64 at = psw::SlotFileOffset(header, i);
        // The sum is made in 64 bits, so a large offset plus length cannot wrap round and pass as
        // inside the file.
        if (at < qint64(header.TableEnd()) || at + qint64(length) > file.size())
            __builtin_trap();
        CBufferUC bytes(reinterpret_cast<const BYTE*>(file.constData() + at), length);
        const CBufferUC stored = bytes;
        psw::ApplyCipher(bytes.GetpBuf(), length, slot.Offset(), header.key);
        if (bitmapForm)
            pswslot::SwapBytePairs(bytes);
        // The limit keeps the surface at 512 KiB or less: 512 x 256 pixels of 4 bytes.
        if (slot.Width() <= 512 && slot.Height() <= 256)
        {
            // An empty slot draws nothing and says so; any other slot of its own length draws.
            QImage surface(std::max(1, int(slot.Width())), std::max(1, int(slot.Height())), QImage::Format_RGB32);
            surface.fill(Qt::white);
            const bool drawn = pswslot::DrawSlot(surface, bytes, int(slot.Width()), int(slot.Height()), bitmapForm, true);
            if (drawn != (slot.Width() > 0 && slot.Height() > 0))
                __builtin_trap();
        }
        // The steps come off in reverse order, the cipher last because it went on first. Each must
        // be its own inverse, given the same offset and key, and drawing must have left the bytes
        // alone.
        if (bitmapForm)
            pswslot::SwapBytePairs(bytes);
        psw::ApplyCipher(bytes.GetpBuf(), length, slot.Offset(), header.key);
        if (!(bytes == stored))
            __builtin_trap();
    }
    return 0;
}
