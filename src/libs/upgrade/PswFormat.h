// SPDX-License-Identifier: Apache-2.0
#pragma once
// The layout of a printer upgrade file (docs/psw-format.md): a 64-byte header, the slot table, a
// firmware body and a logo area whose slot data is enciphered by position. Pure byte code: it
// parses, checks and builds, reports a status and shows nothing.

#include "framework/Types.h"
#include <QByteArray>
#include <QString>
#include <vector>

namespace psw {

constexpr char kMagic[4] = {'P', 'S', 'W', 'U'};
constexpr DWORD kHeaderSize = 64;
constexpr DWORD kSlotRecordSize = 10;
constexpr int kNameSize = 16;
constexpr int kMaxSlots = 255;
// Largest 24-bit slot offset.
constexpr DWORD kMaxSlotOffset = 0xFFFFFF;
// Header and slot table together never exceed this: what a reader reads before it trusts the file.
constexpr DWORD kMaxTableEnd = kHeaderSize + kMaxSlots * kSlotRecordSize;

// Header fields, offsets from the start of the file; numbers are big-endian.
namespace at {
constexpr int Magic = 0;
constexpr int Version = 4;
constexpr int Name = 5;
constexpr int DeviceType = 21;
constexpr int Key = 22;
constexpr int LogoCount = 23;
constexpr int LogoArea = 24;
constexpr int LogoAreaSize = 28;
constexpr int Firmware = 32;
constexpr int FirmwareSize = 36;
} // namespace at

constexpr BYTE kFormatVersion = 1;

// One record of the slot table as it lies in the file: 0 slot number, 1-2 flags (0), 3-4 width,
// 5-6 height, 7-9 offset of the slot's data from the logo area.
struct SlotRecord {
    BYTE bytes[kSlotRecordSize] = {};

    DWORD Width() const { return DWORD(bytes[3]) << 8 | bytes[4]; }
    DWORD Height() const { return DWORD(bytes[5]) << 8 | bytes[6]; }
    DWORD Offset() const { return DWORD(bytes[7]) << 16 | DWORD(bytes[8]) << 8 | bytes[9]; }
};

struct Header {
    QByteArray name; // 16 bytes as stored, padded with spaces
    BYTE deviceType = 0;
    BYTE key = 0;
    DWORD logoArea = 0;
    DWORD logoAreaSize = 0;
    DWORD firmware = 0;
    DWORD firmwareSize = 0;
    std::vector<SlotRecord> logos;

    // End of the header and slot table: nothing a slot writes may start before it.
    DWORD TableEnd() const { return kHeaderSize + DWORD(logos.size()) * kSlotRecordSize; }
};

enum class Status {
    Ok,
    TooShort,      // shorter than the header and its slot table
    BadMagic,      // not an upgrade file
    BadVersion,    // a layout version this reader does not know
    BadLayout,     // logo area past the end of the file, firmware body outside it or over the header
};

// Parses the header and slot table of a file whose first bytes are `head` and whose whole length
// is fileSize (head may be the whole file or only its first kMaxTableEnd bytes).
Status ParseHeader(const QByteArray& head, qint64 fileSize, Header& header);

enum class SlotCheck {
    Ok,
    NoSuchSlot,
    OverHeader,   // the data would start inside the header or slot table
    PastEnd,      // the data would reach past the end of the file (or of the logo area)
    OverFirmware, // the data would share bytes with the firmware body
};

// Where a slot of `length` bytes lies: it must start at or after the slot table, end inside both
// the logo area and the file, and share no byte with the firmware body.
SlotCheck CheckSlot(const Header& header, int slot, DWORD length, qint64 fileSize);
// File offset of a slot's data (logo area + slot offset), 64-bit so that it cannot wrap.
qint64 SlotFileOffset(const Header& header, int slot);

// The cipher's key-stream byte for the byte at `position` from the start of the logo area.
BYTE KeyStream(BYTE key, DWORD position);
// Enciphers or deciphers (the same operation) length bytes that lie at `position` of the logo area.
void ApplyCipher(BYTE* data, DWORD length, DWORD position, BYTE key);

// What a new file holds; used by the tools and tests to make files.
struct NewSlot {
    DWORD width = 0;
    DWORD height = 0;
    QByteArray data; // deciphered slot bytes; padded with zeros or cut to the slot's length
};
struct NewFile {
    QByteArray printerName;
    BYTE deviceType = 0x10;
    BYTE key = 0x5A;
    QByteArray firmware;
    std::vector<NewSlot> logos;
    // Bytes per slot (0: the width x height / 8 plus 62 for the bitmap-stored names).
    std::vector<DWORD> slotLengths;
};
// Lays the file out: header, slot table, firmware body, then the slots one after another.
QByteArray BuildFile(const NewFile& plan);

// Printer names whose slots hold the bitmap form (62-byte header, rows bottom up, byte pairs
// exchanged). The name is compared after its trailing spaces are removed, with regard to case.
bool IsBitmapStoredName(const QByteArray& paddedName);
// Slot bytes for a printer: width x height / 8, and 62 more in the bitmap form.
DWORD SlotLength(DWORD width, DWORD height, bool bitmapForm);

QString Describe(Status status);
QString Describe(SlotCheck check);

} // namespace psw
