// SPDX-License-Identifier: Apache-2.0
#include "libs/upgrade/CrittoPswFile.h"
#include "libs/upgrade/HeaderPsw.h"
#include "libs/upgrade/PswFormat.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::WriteFile;

namespace {

// Writes the highest byte first: with width 4, 0x10000 is stored as 00 01 00 00.
void PutBe(QByteArray& b, int at, quint32 v, int width)
{
    for (int i = 0; i < width; ++i)
        b[at + i] = char(quint8(v >> (8 * (width - 1 - i))));
}

// The plan behind most tests here. The data sizes follow from one bit per pixel: 16 by 4 is 2
// bytes times 4 rows, 8 in all, and 24 by 2 is 3 times 2, or 6.
psw::NewFile TwoSlots()
{
    psw::NewFile plan;
    plan.printerName = "TOLVAN6";
    plan.key = 0x3C;
    plan.firmware = QByteArray(300, '\x77');
    plan.logos = {{16, 4, QByteArray(8, '\x0F')}, {24, 2, QByteArray(6, '\xF0')}};
    return plan;
}

} // namespace

TEST(UpgradeFile, BuiltFileReadsBackThroughTheComponent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fw.psw");
    const psw::NewFile plan = TwoSlots();
    ASSERT_TRUE(WriteFile(path, psw::BuildFile(plan)));

    CHeaderPsw header(nullptr);
    ASSERT_TRUE(header.Init(CString(path)));
    EXPECT_EQ(header.GetNomestampante(), CString("TOLVAN6         ")) << "padded with spaces to 16";
    EXPECT_EQ(header.GetNumeroLoghi(), 2);
    // The order is header, slot table, firmware, logos. The table ends at 84, so the logo area
    // starts at 384.
    EXPECT_EQ(header.GetOffsetAreaLoghi(), psw::kHeaderSize + 2 * psw::kSlotRecordSize + 300);

    _headerLoghi record;
    ASSERT_TRUE(header.GetHeaderLoghi().GetIesimLogoStruct(1, record));
    // Width 24, height 2 big-endian at 3-6; offset 8 (after slot 0's 8 bytes) as 24 bits at 7-9.
    EXPECT_EQ(record.m_bytes[3], 0);
    EXPECT_EQ(record.m_bytes[4], 24);
    EXPECT_EQ(record.m_bytes[6], 2);
    EXPECT_EQ((record.m_bytes[7] << 16) | (record.m_bytes[8] << 8) | record.m_bytes[9], 8);
    // Two slots have the indexes 0 and 1; both 2 and -1 must be refused.
    EXPECT_FALSE(header.GetHeaderLoghi().GetIesimLogoStruct(2, record));
    EXPECT_FALSE(header.GetHeaderLoghi().GetIesimLogoStruct(-1, record));

    CCrittoPswFile cipher(nullptr, CString(path));
    BYTE key = 0;
    // Passing the path to the constructor does not read the key; InitCCrittoPswFile has to come
    // first.
    EXPECT_FALSE(cipher.GetScrByteFromPswFile(key)) << "no key before the file is read";
    ASSERT_TRUE(cipher.InitCCrittoPswFile(CString(path)));
    ASSERT_TRUE(cipher.GetScrByteFromPswFile(key));
    EXPECT_EQ(key, 0x3C);

    // Building the same plan again stands in for reading the file from disk. Slot 1 begins at 392:
    // the logo area at 384 plus the 8 bytes of slot 0.
    const QByteArray file = psw::BuildFile(plan);
    const qint64 at = psw::SlotFileOffset(header.GetHeader(), 1);
    CBufferUC data(reinterpret_cast<const BYTE*>(file.constData() + at), 6);
    EXPECT_NE(QByteArray(reinterpret_cast<const char*>(data.GetpBuf()), 6), plan.logos[1].data) << "stored enciphered";
    // The position is 8, the slot's offset within the logo area, and not its place in the file.
    // The bytes are deciphered in place, so the buffer then holds the plain logo.
    ASSERT_TRUE(cipher.DeCrittoBufferFromPswFile(data, 8, 6, key));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data.GetpBuf()), 6), plan.logos[1].data);
    EXPECT_FALSE(cipher.DeCrittoBufferFromPswFile(data, 8, 7, key)) << "longer than the buffer";
}

TEST(UpgradeFile, CipherDependsOnKeyAndPosition)
{
    // With constant input, differences in the output can come only from the key and the position.
    const QByteArray plain(64, '\0');
    auto encipher = [&](DWORD position, BYTE key) {
        QByteArray b = plain;
        psw::ApplyCipher(reinterpret_cast<BYTE*>(b.data()), DWORD(b.size()), position, key);
        return b;
    };
    const QByteArray at0 = encipher(0, 0x5A);
    EXPECT_NE(at0, plain);
    EXPECT_NE(encipher(64, 0x5A), at0) << "the same bytes at another slot offset";
    EXPECT_NE(encipher(0, 0x5B), at0) << "another key";
    // A pattern repeating every 32 bytes, or every 16 or 8, would make the two halves equal.
    EXPECT_NE(at0.left(32), at0.mid(32)) << "no short period";

    QByteArray round = at0;
    // The same call enciphers and deciphers: applied twice with equal key and position, it gives
    // back the input.
    psw::ApplyCipher(reinterpret_cast<BYTE*>(round.data()), DWORD(round.size()), 0, 0x5A);
    EXPECT_EQ(round, plain);
    QByteArray wrongOffset = at0;
    psw::ApplyCipher(reinterpret_cast<BYTE*>(wrongOffset.data()), DWORD(wrongOffset.size()), 1, 0x5A);
    EXPECT_NE(wrongOffset, plain);
}

TEST(UpgradeFile, DamagedHeadersAreRefused)
{
    const QByteArray good = psw::BuildFile(TwoSlots());
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        psw::Status expected;
    };
    // Each row damages a fresh copy of a good file of 398 bytes. A count of 200 slots or a logo
    // area of 0x10000 bytes cannot fit in it, and a firmware offset of 10 lies inside the header.
    const Case cases[] = {
        {"shorter than the header", [](QByteArray& b) { b.truncate(40); }, psw::Status::TooShort},
        {"another signature", [](QByteArray& b) { b[0] = 'X'; }, psw::Status::BadMagic},
        {"unknown layout version", [](QByteArray& b) { b[psw::at::Version] = 9; }, psw::Status::BadVersion},
        {"slot table past the end", [](QByteArray& b) { b[psw::at::LogoCount] = char(200); }, psw::Status::TooShort},
        {"logo area past the end", [](QByteArray& b) { PutBe(b, psw::at::LogoAreaSize, 0x10000, 4); },
         psw::Status::BadLayout},
        {"offset that would wrap in 32 bits",
         [](QByteArray& b) {
             // In 32 bits 0xFFFFFFF0 plus 0x20 gives 0x10, which would look like an end well
             // inside the file. The sum has to be made in a wider type.
             PutBe(b, psw::at::LogoArea, 0xFFFFFFF0u, 4);
             PutBe(b, psw::at::LogoAreaSize, 0x20, 4);
         },
         psw::Status::BadLayout},
        {"firmware over the slot table", [](QByteArray& b) { PutBe(b, psw::at::Firmware, 10, 4); },
         psw::Status::BadLayout},
    };
    for (const Case& c : cases)
    {
        QByteArray bytes = good;
        c.damage(bytes);
        psw::Header header;
        EXPECT_EQ(psw::ParseHeader(bytes, bytes.size(), header), c.expected) << c.what;
        // After a refusal the header must offer no slots that a caller could go on to use.
        EXPECT_TRUE(header.logos.empty()) << c.what;
    }
    // The undamaged file must pass, or the refusals above would prove nothing.
    psw::Header header;
    EXPECT_EQ(psw::ParseHeader(good, good.size(), header), psw::Status::Ok);
}

TEST(UpgradeFile, SlotsMustLieAfterTheTableAndInsideTheFile)
{
    QByteArray bytes = psw::BuildFile(TwoSlots());
    psw::Header header;
    ASSERT_EQ(psw::ParseHeader(bytes, bytes.size(), header), psw::Status::Ok);
    EXPECT_EQ(psw::CheckSlot(header, 0, 8, bytes.size()), psw::SlotCheck::Ok);
    EXPECT_EQ(psw::CheckSlot(header, 1, 6, bytes.size()), psw::SlotCheck::Ok);
    // Slot 1 starts at 392 and the file ends at 398, so 6 bytes fit and 7 do not.
    EXPECT_EQ(psw::CheckSlot(header, 1, 7, bytes.size()), psw::SlotCheck::PastEnd) << "one byte past the end";
    EXPECT_EQ(psw::CheckSlot(header, 2, 1, bytes.size()), psw::SlotCheck::NoSuchSlot);

    // The logo area moved back over the header: its slots would overwrite the table.
    PutBe(bytes, psw::at::LogoArea, 20, 4);
    // ParseHeader accepts this layout, so the slot check is what keeps a write off the table.
    ASSERT_EQ(psw::ParseHeader(bytes, bytes.size(), header), psw::Status::Ok);
    EXPECT_EQ(psw::CheckSlot(header, 0, 8, bytes.size()), psw::SlotCheck::OverHeader);

    // The logo area moved onto the firmware body (at 84, 300 bytes): the first slot would
    // overwrite it.
    bytes = psw::BuildFile(TwoSlots());
    const DWORD tableEnd = psw::kHeaderSize + 2 * psw::kSlotRecordSize;
    PutBe(bytes, psw::at::LogoArea, tableEnd, 4);
    ASSERT_EQ(psw::ParseHeader(bytes, bytes.size(), header), psw::Status::Ok);
    // Slot 0 now covers 84 to 92, the first bytes of the firmware body.
    EXPECT_EQ(psw::CheckSlot(header, 0, 8, bytes.size()), psw::SlotCheck::OverFirmware);
    // A body from 100: slot 0 (92 to 100) ends where it starts, slot 1 (100 to 106) is inside it.
    PutBe(bytes, psw::at::LogoArea, tableEnd + 8, 4);
    PutBe(bytes, psw::at::Firmware, tableEnd + 16, 4);
    // The body now runs from 100 to 384, so its end stays where it was and only its start moves.
    PutBe(bytes, psw::at::FirmwareSize, 284, 4);
    ASSERT_EQ(psw::ParseHeader(bytes, bytes.size(), header), psw::Status::Ok);
    EXPECT_EQ(psw::CheckSlot(header, 0, 8, bytes.size()), psw::SlotCheck::Ok);
    EXPECT_EQ(psw::CheckSlot(header, 1, 6, bytes.size()), psw::SlotCheck::OverFirmware);
}

TEST(UpgradeFile, BitmapStoredNamesIgnoreTrailingSpacesOnly)
{
    EXPECT_TRUE(psw::IsBitmapStoredName("RV7364Z         "));
    EXPECT_TRUE(psw::IsBitmapStoredName("AL2"));
    EXPECT_FALSE(psw::IsBitmapStoredName("rv7364z")) << "compared with regard to case";
    EXPECT_FALSE(psw::IsBitmapStoredName(" RV7364Z"));
    // A shorter name that merely begins the same does not match.
    EXPECT_FALSE(psw::IsBitmapStoredName("RV7364"));
    // A row of 576 dots takes 72 bytes, and 120 rows make 8640. With the bitmap header of 62 bytes
    // that becomes 8702.
    EXPECT_EQ(psw::SlotLength(576, 120, false), 8640u);
    EXPECT_EQ(psw::SlotLength(576, 120, true), 8702u);
}
