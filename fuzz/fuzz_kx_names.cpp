// SPDX-License-Identifier: Apache-2.0
// The KX log file's name rule and checksum on any chosen name and body.

#include "FuzzSeeds.h"
#include "document/KxLogFile.h"
#include <cstdint>

EMBLAZER_FUZZ_SEEDS(std::vector<QByteArray>({"report.log", "monthlylogo.log", "abcdefgh.log", ".log",
                                               "\xc3\xa9t\xc3\xa9.log", "a"}))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same bytes serve as name here and as body below; invalid UTF-8 turns into replacement
    // characters.
    const QString chosen = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    kxfile::NameFix fix = kxfile::NameFix::Kept;
    const CString name = kxfile::DosName(CString(chosen), fix);
    const QString out = name.ToQString();
    if (out.size() != kxfile::kNameLength)
        __builtin_trap();
    if (fix == kxfile::NameFix::Kept && out != chosen)
        __builtin_trap();
    if (fix != kxfile::NameFix::Kept && !out.endsWith(".log"))
        __builtin_trap();
    // A shortened name keeps its first 8 characters: "monthlylogo.log" would have to begin with
    // "monthlyl".
    if (fix == kxfile::NameFix::Shortened && out.left(8) != chosen.left(8))
        __builtin_trap();

    // The checksum closes any even-length body to a word sum of 0.
    QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size & ~size_t(1)));
    // An odd last byte has been dropped, so the two checksum bytes fall on a word boundary.
    const WORD sum = kxfile::Checksum(reinterpret_cast<const BYTE*>(body.constData()), DWORD(body.size()));
    // Low byte first, matching the loop below, where odd offsets count 256 times.
    body += char(sum & 0xFF);
    body += char(sum >> 8);
    // For the body 01 02, the word 0x0201 needs the checksum 0xFDFF; the total is 0x10000, whose
    // low 16 bits are 0.
    quint32 total = 0;
    for (int i = 0; i < body.size(); ++i)
        total += (i & 1) ? quint32(quint8(body[i])) << 8 : quint32(quint8(body[i]));
    if ((total & 0xFFFF) != 0)
        __builtin_trap();
    return 0;
}
