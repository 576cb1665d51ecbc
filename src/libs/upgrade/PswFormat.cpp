// SPDX-License-Identifier: Apache-2.0
#include "PswFormat.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace psw {

namespace {

DWORD Be32(const QByteArray& b, int at)
{
    // The quint8 casts matter where char is signed: 0x80 would otherwise widen to 0xFFFFFF80 and
    // spoil the higher bytes. Bytes 00 00 01 2C give 300.
    return DWORD(quint8(b[at])) << 24 | DWORD(quint8(b[at + 1])) << 16 | DWORD(quint8(b[at + 2])) << 8 |
           DWORD(quint8(b[at + 3]));
}

void PutBe(QByteArray& b, qint64 at, DWORD value, int bytes)
{
    // The highest byte goes first: 0x0140 in two bytes is shifted by 8 and then by 0, which writes
    // 01 40.
    for (int i = 0; i < bytes; ++i)
        b[at + i] = char(quint8(value >> (8 * (bytes - 1 - i))));
}

const std::array<const char*, 11> kBitmapStoredNames = {"DYN7364", "FIVAUSB",  "HLD594", "RV7314Z",
                                                        "RV7364Z", "RV7364ZW", "EJ14",   "EJ64",
                                                        "ALTOREX", "UQE2",     "AL2"};

} // namespace

Status ParseHeader(const QByteArray& head, qint64 fileSize, Header& header)
{
    header = Header();
    if (fileSize < qint64(kHeaderSize) || head.size() < int(kHeaderSize))
        return Status::TooShort;
    if (std::memcmp(head.constData() + at::Magic, kMagic, sizeof kMagic) != 0)
        return Status::BadMagic;
    if (quint8(head[at::Version]) != kFormatVersion)
        return Status::BadVersion;
    const int count = quint8(head[at::LogoCount]);
    // Three slots put the end of the table at 64 + 3 * 10 = 94. Both sizes are tested because head
    // may hold only the start of the file, and the copy loop below reads from head.
    const qint64 tableEnd = qint64(kHeaderSize) + qint64(count) * kSlotRecordSize;
    if (fileSize < tableEnd || head.size() < tableEnd)
        return Status::TooShort;

    header.name = head.mid(at::Name, kNameSize);
    header.deviceType = BYTE(head[at::DeviceType]);
    header.key = BYTE(head[at::Key]);
    header.logoArea = Be32(head, at::LogoArea);
    header.logoAreaSize = Be32(head, at::LogoAreaSize);
    header.firmware = Be32(head, at::Firmware);
    header.firmwareSize = Be32(head, at::FirmwareSize);
    // Regions are compared in 64 bits: offsets near 2^32 must not wrap into the file. Where the logo
    // area starts is checked per slot (CheckSlot), so that a damaged slot is named as such.
    const bool areaInside = qint64(header.logoArea) + qint64(header.logoAreaSize) <= fileSize;
    // Even an empty firmware body needs an offset between the end of the table and the end of the
    // file.
    const bool firmwareInside = qint64(header.firmware) >= tableEnd &&
                                qint64(header.firmware) + qint64(header.firmwareSize) <= fileSize;
    if (!areaInside || !firmwareInside)
    {
        // The fields filled in above are dropped again, so a caller that ignores the status finds
        // an empty header.
        header = Header();
        return Status::BadLayout;
    }
    header.logos.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        std::memcpy(header.logos[size_t(i)].bytes, head.constData() + kHeaderSize + i * kSlotRecordSize,
                    kSlotRecordSize);
    return Status::Ok;
}

qint64 SlotFileOffset(const Header& header, int slot)
{
    if (slot < 0 || slot >= int(header.logos.size()))
        return -1;
    return qint64(header.logoArea) + qint64(header.logos[size_t(slot)].Offset());
}

SlotCheck CheckSlot(const Header& header, int slot, DWORD length, qint64 fileSize)
{
    if (slot < 0 || slot >= int(header.logos.size()))
        return SlotCheck::NoSuchSlot;
    // The index was checked above, so the -1 of SlotFileOffset cannot occur here.
    const qint64 start = SlotFileOffset(header, slot);
    if (start < qint64(header.TableEnd()))
        return SlotCheck::OverHeader;
    const qint64 end = start + qint64(length);
    if (end > fileSize || end > qint64(header.logoArea) + qint64(header.logoAreaSize))
        return SlotCheck::PastEnd;
    const qint64 firmware = header.firmware, firmwareEnd = firmware + qint64(header.firmwareSize);
    // Two ranges overlap when each starts before the other ends. With firmware at 94 up to but not
    // including 194, a slot starting at 193 is refused and one at 194 passes. An empty slot or an
    // empty firmware body overlaps nothing.
    if (length > 0 && firmwareEnd > firmware && start < firmwareEnd && firmware < end)
        return SlotCheck::OverFirmware;
    return SlotCheck::Ok;
}

BYTE KeyStream(BYTE key, DWORD position)
{
    // A 32-bit mix of key and position: neighbouring bytes, and the same byte at another offset,
    // get unrelated stream bytes.
    quint32 x = position * 0x9E3779B1u ^ (quint32(key) * 0x85EBCA77u + 0x27D4EB2Fu);
    // The arithmetic is unsigned and wraps at 32 bits by design. Files already written depend on
    // these exact constants and shifts, so changing one makes their slots unreadable.
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return BYTE(x);
}

void ApplyCipher(BYTE* data, DWORD length, DWORD position, BYTE key)
{
    // Each byte depends only on the key and its own position, so data may be handled in pieces: 10
    // bytes at position 100 give the same result as 4 at 100 followed by 6 at 104.
    for (DWORD i = 0; i < length; ++i)
        data[i] ^= KeyStream(key, position + i);
}

bool IsBitmapStoredName(const QByteArray& paddedName)
{
    QByteArray name = paddedName;
    while (!name.isEmpty() && name.back() == ' ')
        name.chop(1);
    return std::any_of(kBitmapStoredNames.begin(), kBitmapStoredNames.end(),
                       [&](const char* n) { return name == QByteArray(n); });
}

DWORD SlotLength(DWORD width, DWORD height, bool bitmapForm)
{
    // The product is formed in 64 bits and divided as a whole, dropping leftover bits: 10 x 10
    // gives 12 bytes. A slot of 384 x 200 takes 9600 bytes, or 9662 in the bitmap form.
    return DWORD((quint64(width) * quint64(height)) / 8) + (bitmapForm ? 62u : 0u);
}

QByteArray BuildFile(const NewFile& plan)
{
    const bool bitmapForm = IsBitmapStoredName(plan.printerName);
    // The header stores the count in one byte, so slots beyond the 255th are left out.
    const int count = int(std::min<size_t>(plan.logos.size(), kMaxSlots));
    std::vector<DWORD> lengths;
    DWORD areaSize = 0;
    for (int i = 0; i < count; ++i)
    {
        const NewSlot& s = plan.logos[size_t(i)];
        const DWORD own = size_t(i) < plan.slotLengths.size() ? plan.slotLengths[size_t(i)] : 0;
        lengths.push_back(own ? own : SlotLength(s.width, s.height, bitmapForm));
        areaSize += lengths.back();
    }
    const DWORD tableEnd = kHeaderSize + DWORD(count) * kSlotRecordSize;
    const DWORD firmware = tableEnd;
    // The parts follow each other without gaps: two slots and 100 bytes of firmware put the
    // firmware at 84 and the logo area at 184.
    const DWORD area = firmware + DWORD(plan.firmware.size());

    QByteArray file(qsizetype(area) + areaSize, '\0');
    std::memcpy(file.data() + at::Magic, kMagic, sizeof kMagic);
    file[at::Version] = char(kFormatVersion);
    QByteArray name = plan.printerName.left(kNameSize);
    // The name was cut to 16 bytes just before, so the padding length cannot be negative.
    name += QByteArray(kNameSize - name.size(), ' ');
    std::memcpy(file.data() + at::Name, name.constData(), kNameSize);
    file[at::DeviceType] = char(plan.deviceType);
    file[at::Key] = char(plan.key);
    file[at::LogoCount] = char(count);
    PutBe(file, at::LogoArea, area, 4);
    PutBe(file, at::LogoAreaSize, areaSize, 4);
    PutBe(file, at::Firmware, firmware, 4);
    PutBe(file, at::FirmwareSize, DWORD(plan.firmware.size()), 4);
    std::memcpy(file.data() + firmware, plan.firmware.constData(), size_t(plan.firmware.size()));

    DWORD offset = 0;
    for (int i = 0; i < count; ++i)
    {
        const NewSlot& s = plan.logos[size_t(i)];
        const qint64 record = kHeaderSize + qint64(i) * kSlotRecordSize;
        file[record] = char(i);
        PutBe(file, record + 3, s.width & 0xFFFF, 2);
        PutBe(file, record + 5, s.height & 0xFFFF, 2);
        PutBe(file, record + 7, offset & kMaxSlotOffset, 3);
        // Short data is filled up before it is enciphered, so the filler deciphers back to zeros
        // like the rest of the slot.
        QByteArray data = s.data.left(qsizetype(lengths[size_t(i)]));
        data += QByteArray(qsizetype(lengths[size_t(i)]) - data.size(), '\0');
        ApplyCipher(reinterpret_cast<BYTE*>(data.data()), DWORD(data.size()), offset, plan.key);
        std::memcpy(file.data() + area + offset, data.constData(), size_t(data.size()));
        // The step is the slot's full length and not the size of the data supplied, which keeps
        // the record's offset, the cipher position and the copy target in agreement.
        offset += lengths[size_t(i)];
    }
    return file;
}

QString Describe(Status status)
{
    switch (status)
    {
    case Status::Ok: return "ok";
    case Status::TooShort: return "shorter than its header and slot table";
    case Status::BadMagic: return "not a printer upgrade file";
    case Status::BadVersion: return "an upgrade-file layout this program does not know";
    case Status::BadLayout: return "its logo area or firmware body lies outside the file";
    }
    // Reached only by a value outside the enumeration. Without a default case, a compiler can warn
    // when a new status has no text here.
    return "unknown error";
}

QString Describe(SlotCheck check)
{
    switch (check)
    {
    case SlotCheck::Ok: return "ok";
    case SlotCheck::NoSuchSlot: return "no such slot";
    case SlotCheck::OverHeader: return "the slot's data would overlap the file's header";
    case SlotCheck::PastEnd: return "the slot's data would reach past the end of the file";
    case SlotCheck::OverFirmware: return "the slot's data would overlap the firmware body";
    }
    return "unknown error";
}

} // namespace psw
