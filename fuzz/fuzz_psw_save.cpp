// SPDX-License-Identifier: Apache-2.0
// The upgrade-file save road: a logo written into one slot of any file, as "psw insert" (and the
// editor's Save Logo on *.psw) writes it. A file that is refused stays byte for byte as it was; a
// file written keeps every byte outside the slot, and the slot holds the logo.
//
// Input: the slot to write (one byte, counted from 0) and the upgrade file.

#include "FuzzSeeds.h"
#include "PswCommand.h"
#include "document/BmpFile.h"
#include "document/PswSlotFile.h"
#include "libs/upgrade/PswFormat.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

std::vector<QByteArray> Seeds()
{
    psw::NewFile plain;
    plain.printerName = "TOLVAN6";
    plain.firmware = QByteArray(40, '\x11');
    plain.logos = {{16, 4, QByteArray(8, '\x5A')}, {8, 8, {}}, {12, 3, {}}};
    psw::NewFile bitmap = plain;
    bitmap.printerName = "RV7364Z";
    bitmap.key = 0xC3;
    psw::NewFile noExchange = plain;
    noExchange.deviceType = 0x96;
    QByteArray overlapping = psw::BuildFile(plain);
    overlapping[64 + 9] = 0; // slot 1's data offset 0: over the header and slot table
    return {QByteArray(1, '\0') + psw::BuildFile(plain), QByteArray(1, '\1') + psw::BuildFile(bitmap),
            QByteArray(1, '\2') + psw::BuildFile(bitmap), QByteArray(1, '\0') + psw::BuildFile(noExchange),
            QByteArray(1, '\0') + overlapping, QByteArray(1, '\1') + psw::BuildFile(plain).left(120)};
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A logo of width x height dots with black and white mixed in every row and column.
QImage Logo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, ((x * 7 + y * 3) % 5) < 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    WriteSeedsIfAsked(Seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static std::FILE* sink = std::fopen("/dev/null", "w");
    if (size < 1)
        return 0;
    const int slot = data[0];
    const QByteArray before(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    psw::Header header;
    const bool parsed = psw::ParseHeader(before.left(psw::kMaxTableEnd), before.size(), header) == psw::Status::Ok;
    // The logo has the slot's size (another size is refused before the file is touched); large
    // slots only slow the runs down.
    int width = 8, height = 8;
    if (parsed && slot < int(header.logos.size()))
    {
        width = int(header.logos[size_t(slot)].Width());
        height = int(header.logos[size_t(slot)].Height());
    }
    if (width < 1 || height < 1 || qint64(width) * height > (1 << 16))
        return 0;
    const QImage logo = Logo(width, height);
    const QString pswPath = dir.filePath("fw.psw"), bmpPath = dir.filePath("logo.bmp");
    {
        QFile psw(pswPath), bmp(bmpPath);
        if (!psw.open(QIODevice::WriteOnly | QIODevice::Truncate) || !bmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        psw.write(before);
        bmp.write(bmpfile::EncodeMonochromeBmp(logo));
    }

    const int status = RunPsw({"insert", pswPath, QString::number(slot + 1), bmpPath}, sink, sink);
    const QByteArray after = Read(pswPath);
    if (status != 0)
    {
        Check(after == before);
        return 0;
    }
    Check(parsed && slot < int(header.logos.size()) && header.deviceType != 0x96);
    const bool bitmapForm = psw::IsBitmapStoredName(header.name);
    const DWORD length = psw::SlotLength(DWORD(width), DWORD(height), bitmapForm);
    Check(psw::CheckSlot(header, slot, length, before.size()) == psw::SlotCheck::Ok);
    const qint64 at = psw::SlotFileOffset(header, slot);
    Check(after.size() == before.size() && after.left(at) == before.left(at)
          && after.mid(at + length) == before.mid(at + length));

    // The slot, deciphered, draws the logo (the dots of its whole bytes: a row's last part byte
    // is not the logo's to keep).
    CBufferUC stored(reinterpret_cast<const BYTE*>(after.constData() + at), length);
    psw::ApplyCipher(stored.GetpBuf(), length, header.logos[size_t(slot)].Offset(), header.key);
    if (bitmapForm)
        pswslot::SwapBytePairs(stored);
    QImage drawn(width, height, QImage::Format_RGB32);
    drawn.fill(Qt::gray);
    Check(pswslot::DrawSlot(drawn, stored, width, height, bitmapForm, true));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 8 * 8; ++x)
            Check((drawn.pixel(x, y) & 0xFFFFFF) == (logo.pixel(x, y) & 0xFFFFFF));
    return 0;
}
