// SPDX-License-Identifier: Apache-2.0
#include "DocumentFolderFixture.h"
#include "RasterFixture.h"

#include "app/EmblazerApp.h"
#include "dialogs/SelectLogoDlg.h"
#include "document/BmpFile.h"
#include "framework/CmdTarget.h"
#include "framework/ScriptedUserInterface.h"
#include "libs/upgrade/PswFormat.h"
#include "resources/CommandIds.h"
#include "support/TestSupport.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QDir>

using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Dot (x, y) black when (x * 3 + y) % 7 == 0.
bool PatternBlack(int x, int y) { return (x * 3 + y) % 7 == 0; }

// Plain-form slot bytes of the pattern: rows from the top, bit 1 black.
QByteArray PlainPattern(int width, int height)
{
    // A row takes width / 8 whole bytes, so dots past a multiple of 8 are left out. The leftmost
    // dot is the highest bit: in row 0 the dots 0 and 7 are black, which makes the first byte
    // 0x81. A 64 x 16 logo gives 8 * 16 = 128 bytes.
    QByteArray rows(width / 8 * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 8 * 8; ++x)
            if (PatternBlack(x, y))
                rows[y * (width / 8) + x / 8] = char(quint8(rows[y * (width / 8) + x / 8]) | (0x80 >> (x % 8)));
    return rows;
}

// Bitmap-form slot bytes: the standard header, rows from the bottom with bit 1 white, pairs
// exchanged; or, with whiteFirst, a colour table listing white first, so that bit 1 is black.
QByteArray BitmapPattern(int width, int height, bool whiteFirst = false)
{
    const QByteArray plain = PlainPattern(width, height);
    const CBufferUC header = bmpfile::StandardHeader(width, height);
    QByteArray bytes(reinterpret_cast<const char*>(header.GetpBuf()), 62);
    if (whiteFirst)
        bytes.replace(54, 8, QByteArray("\xFF\xFF\xFF\x00\x00\x00\x00\x00", 8));
    // Rows get no padding. BMP rows end on a multiple of four bytes, so this form holds for widths
    // divisible by 32, such as the 32 and 64 used here.
    const int row = width / 8;
    // With the standard header each byte is complemented, 0x81 becoming 0x7E, because a set bit
    // means white there; with white listed first the plain bits already fit.
    for (int y = height - 1; y >= 0; --y)
        for (int i = 0; i < row; ++i)
            bytes += whiteFirst ? plain[y * row + i] : char(~quint8(plain[y * row + i]));
    // The exchange covers the header as well as the rows. The header's 62 bytes are an even
    // number, so no pair spans the two.
    for (int i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Copies the slot's bytes out of the file and deciphers the copy. SlotFileOffset gives the
// position in the file, while the cipher gets the slot's own Offset(), which counts within the
// logo area, and the header's key. The length is that of the stored form: 128 for a plain 64 x 16
// logo, 190 with the bitmap header.
QByteArray Decipher(const QByteArray& file, const psw::Header& header, int slot, DWORD length)
{
    QByteArray bytes = file.mid(psw::SlotFileOffset(header, slot), qsizetype(length));
    psw::ApplyCipher(reinterpret_cast<BYTE*>(bytes.data()), DWORD(bytes.size()), header.logos[size_t(slot)].Offset(),
                     header.key);
    return bytes;
}

class PswStore : public DocumentFolderFixture {
protected:
    // EXPECT is used because ASSERT needs a function that returns void. A second call with the
    // same name replaces the file.
    QString MakeFile(const psw::NewFile& plan, const char* name = "fw.psw")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFile(path, psw::BuildFile(plan)));
        return path;
    }

    // The firmware is 777 bytes of 0xA5 outside the slots, so a stray write into it shows when the
    // whole file is compared.
    static psw::NewFile Plan(const char* printer, std::vector<psw::NewSlot> logos)
    {
        psw::NewFile plan;
        plan.printerName = printer;
        plan.firmware = QByteArray(777, '\xA5');
        plan.logos = std::move(logos);
        return plan;
    }

    void DrawPattern(RasterLogo& logo, int width, int height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                logo.dc.SetPixel(x, y, PatternBlack(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    }

    bool ShowsPattern(RasterLogo& logo, int width, int height)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if ((logo.dc.GetPixel(x, y) == RGB(0, 0, 0)) != PatternBlack(x, y))
                    return false;
        return true;
    }

    // The index counts from 0, while the dialog's texts number the slots from 1. An answer is
    // queued just where a dialog will come: loading from a file with one slot shows none.
    void ChooseSlot(int index)
    {
        ui->QueueDialogAnswer(IDOK, [index](CDialog& d) { static_cast<CSelectLogoDlg&>(d).m_nResult = index; });
    }

    std::vector<UiRecord> Dialogs() const { return ui.ui.Records(UiRecord::Kind::Modal); }
};

} // namespace

TEST_F(PswStore, SingleSlotLoadsWithoutChoiceButSavingStillAsks)
{
    const QString path = MakeFile(Plan("TOLVAN6", {{64, 16, PlainPattern(64, 16)}}));
    RasterLogo logo(64, 16, 64, 16);
    logo.doc.m_strModel = "TOLVAN6";

    logo.doc.PswTransfer(CString(path), TRUE);
    EXPECT_TRUE(Dialogs().empty()) << "one slot: no Select Logo";
    EXPECT_TRUE(ShowsPattern(logo, 64, 16));
    // A load resets the model name, so the save further down runs with no printer selected and
    // still succeeds.
    EXPECT_EQ(logo.doc.m_strModel, CString("Printer not selected"));
    EXPECT_FALSE(logo.doc.IsModified());
    EXPECT_FALSE(logo.doc.m_bFileOpDone);
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Logo correctly loaded from psw file!");
    EXPECT_EQ(ui->Boxes()[0].caption, "Emblazer");
    EXPECT_EQ(ui->Boxes()[0].Icon(), UINT(MB_ICONINFORMATION));
    EXPECT_EQ(ui->Boxes()[0].owner, nullptr);

    ui->ClearRecords();
    ChooseSlot(0);
    logo.doc.PswTransfer(CString(path), FALSE);
    ASSERT_EQ(Dialogs().size(), 1u);
    EXPECT_EQ(Dialogs()[0].caption, "Select Logo...");
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, "Logo correctly saved on psw file!");
}

TEST_F(PswStore, SlotListNamesEverySlotAndCancelEndsQuietly)
{
    const QString path = MakeFile(Plan("TOLVAN6", {{64, 16, {}}, {8, 8, {}}}));
    const QByteArray before = ReadFile(path);
    RasterLogo logo(64, 16, 64, 16);
    std::vector<CString> shown;
    // The answer copies the texts while the dialog exists, then cancels. It can capture by
    // reference, as it runs before PswTransfer returns.
    ui->QueueDialogAnswer([&](CDialog& d) {
        for (const CString& t : static_cast<CSelectLogoDlg&>(d).GetTexts())
            shown.push_back(t);
        return IDCANCEL;
    });
    logo.doc.PswTransfer(CString(path), FALSE);
    EXPECT_EQ(shown, (std::vector<CString>{"1) Logo 64 x 16", "2) Logo 08 x 08"}));
    EXPECT_TRUE(ui->Boxes().empty());
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(PswStore, SlotOfAnotherSizeIsIncompatible)
{
    // The width agrees and just the height differs, 120 against 200, which is enough to refuse
    // both directions.
    const QString path = MakeFile(Plan("TOLVAN6", {{576, 120, {}}}));
    const QByteArray before = ReadFile(path);
    RasterLogo logo(576, 200, 576, 200);
    logo.doc.m_strModel = "TOLVAN6";
    for (BOOL load : {TRUE, FALSE})
    {
        ui->ClearRecords();
        if (!load)
            ChooseSlot(0);
        logo.doc.PswTransfer(CString(path), load);
        ASSERT_EQ(ui->Boxes().size(), 1u);
        EXPECT_EQ(ui->Boxes()[0].text,
                  CString("\nError! The Logo 1 from the file ") + CString(path) + ", isn't compatible with this Printer!");
        EXPECT_EQ(ui->Boxes()[0].caption, "");
        EXPECT_EQ(ui->Boxes()[0].Icon(), UINT(MB_ICONSTOP));
    }
    EXPECT_EQ(logo.doc.m_strModel, CString("TOLVAN6")) << "a refused load leaves the document";
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(PswStore, BitmapStoredPrinterHoldsHeaderAndRowsFromTheBottom)
{
    // Two slots, so that the first slot's length shows in the second's offset and in what a save
    // may touch.
    const QString path = MakeFile(Plan("RV7364Z", {{64, 16, BitmapPattern(64, 16)}, {64, 16, BitmapPattern(64, 16)}}));
    psw::Header header;
    const QByteArray before = ReadFile(path);
    ASSERT_EQ(psw::ParseHeader(before, before.size(), header), psw::Status::Ok);
    // The first slot takes 62 + 128 = 190 bytes, and that is where the second begins within the
    // logo area.
    EXPECT_EQ(header.logos[1].Offset(), 62u + 64u * 16u / 8u);

    RasterLogo logo(64, 16, 64, 16);
    ChooseSlot(1);
    logo.doc.PswTransfer(CString(path), TRUE);
    EXPECT_TRUE(ShowsPattern(logo, 64, 16));

    // Saved back as the same form: the deciphered slot is the bitmap form byte for byte.
    logo.Fill(RGB(255, 255, 255));
    DrawPattern(logo, 64, 16);
    ChooseSlot(0);
    logo.doc.PswTransfer(CString(path), FALSE);
    const QByteArray after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(Decipher(after, header, 0, 62 + 128), BitmapPattern(64, 16));

    // A slot whose colour table lists white first: its bits mean the other colours.
    const QString swapped = MakeFile(Plan("RV7364Z", {{64, 16, BitmapPattern(64, 16, true)}}), "swapped.psw");
    // The pattern is wiped first, so what is seen afterwards must come from the load. Read with
    // the usual bit meaning, this slot would show the negative.
    logo.Fill(RGB(255, 255, 255));
    logo.doc.PswTransfer(CString(swapped), TRUE);
    EXPECT_TRUE(ShowsPattern(logo, 64, 16)) << "drawn by the slot's own colour table";
}

TEST_F(PswStore, LoadThenSaveOfTheSameSlotLeavesTheFileAsItWas)
{
    for (const char* printer : {"TOLVAN6", "RV7364Z   "})
    {
        // The slot data follow what psw::IsBitmapStoredName says of the name as given, trailing
        // spaces included.
        const bool bitmap = psw::IsBitmapStoredName(printer);
        auto data = [&](int w, int h) { return bitmap ? BitmapPattern(w, h) : PlainPattern(w, h); };
        // The chosen slot stands between two smaller ones, so its offset is not 0, and a wrong
        // cipher or write position would change the file.
        const QString path = MakeFile(Plan(printer, {{32, 8, data(32, 8)}, {64, 16, data(64, 16)}, {32, 8, {}}}));
        const QByteArray before = ReadFile(path);
        RasterLogo logo(64, 16, 64, 16);
        ChooseSlot(1);
        logo.doc.PswTransfer(CString(path), TRUE);
        ChooseSlot(1);
        logo.doc.PswTransfer(CString(path), FALSE);
        EXPECT_EQ(ReadFile(path), before) << printer;
    }
}

TEST_F(PswStore, SaveChangesOnlyTheSlotsBytes)
{
    const QString path = MakeFile(Plan("TOLVAN6", {{32, 8, PlainPattern(32, 8)}, {64, 16, {}}, {32, 8, {}}}));
    const QByteArray before = ReadFile(path);
    psw::Header header;
    ASSERT_EQ(psw::ParseHeader(before, before.size(), header), psw::Status::Ok);
    RasterLogo logo(64, 16, 64, 16);
    DrawPattern(logo, 64, 16);
    ChooseSlot(1);
    logo.doc.PswTransfer(CString(path), FALSE);

    const QByteArray after = ReadFile(path);
    ASSERT_EQ(after.size(), before.size());
    // Slot 1 holds 64 x 16 / 8 = 128 bytes in plain form and follows the 32 bytes of slot 0. Bytes
    // from start up to but not including end may differ; the rest must be equal.
    const qint64 start = psw::SlotFileOffset(header, 1);
    const qint64 end = start + 128;
    for (qint64 i = 0; i < after.size(); ++i)
        if (i < start || i >= end)
        {
            ASSERT_EQ(after[i], before[i]) << "byte " << i << " outside the slot";
        }
    EXPECT_EQ(Decipher(after, header, 1, 128), PlainPattern(64, 16));
}

TEST_F(PswStore, SlotOutsideTheFileIsRefusedBeforeAnythingIsReadOrWritten)
{
    struct Case {
        const char* what;
        int at; // file byte to patch
        QByteArray bytes;
    };
    constexpr int kRecord = int(psw::kHeaderSize);
    // The width bytes 01 00, high byte first, stand for 256, which asks for 256 x 16 / 8 = 512
    // bytes where 128 are stored.
    const Case cases[] = {
        {"offset past the end", kRecord + 7, QByteArray("\x7F\x00\x00", 3)},
        {"length past the end", kRecord + 3, QByteArray("\x01\x00", 2)}, // width 256 with the printer's size
        // The logo area moved to the slot table's end, where the firmware body starts.
        {"slot over the firmware", psw::at::LogoArea, QByteArray("\x00\x00\x00\x4A", 4)},
    };
    for (const Case& c : cases)
    {
        // Each patch replaces as many bytes as it brings, so the file keeps its length and just
        // its description of the slot is wrong.
        QByteArray bytes = psw::BuildFile(Plan("TOLVAN6", {{64, 16, PlainPattern(64, 16)}}));
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const QString path = dir.filePath("bad.psw");
        ASSERT_TRUE(WriteFile(path, bytes));
        // The logo takes on the patched width, so that the sizes agree and the range check is what
        // refuses the slot.
        const int width = c.at == kRecord + 3 ? 256 : 64;
        RasterLogo logo(width, 16, width, 16);
        logo.doc.m_strModel = "TOLVAN6";
        DrawPattern(logo, width, 16);
        for (BOOL load : {TRUE, FALSE})
        {
            ui->ClearRecords();
            if (!load)
                ChooseSlot(0);
            logo.doc.PswTransfer(CString(path), load);
            ASSERT_EQ(ui->Boxes().size(), 1u) << c.what;
            EXPECT_EQ(ui->Boxes()[0].text, CString("\nThe Logo 1 of the file ") + CString(path) +
                                               " lies outside the file or over its header.\nThe file is damaged: "
                                               "nothing was read from it or written to it.")
                << c.what;
            EXPECT_EQ(ui->Boxes()[0].caption, "Error");
            EXPECT_EQ(ReadFile(path), bytes) << c.what << ": the file is not grown or changed";
        }
        EXPECT_EQ(logo.doc.m_strModel, CString("TOLVAN6")) << c.what << ": the load stopped before the reset";
        EXPECT_TRUE(ShowsPattern(logo, width, 16)) << c.what;
    }
}

TEST_F(PswStore, FilesThatEndTheOperationWithTheirMessage)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<std::pair<CString, CString>> boxes; // text (with {path}), caption
    };
    psw::NewFile fiscal = Plan("TOLVAN6", {{64, 16, {}}});
    fiscal.deviceType = 0x96;
    // The loop puts the file's path in place of {path}. None of these files gets as far as the
    // slot choice, so no answer is queued and no dialog may appear, for loading or for saving.
    const Case cases[] = {
        {"empty file", QByteArray(), {{"The file {path} is empty.", "Error"}}},
        {"not an upgrade file", QByteArray(100, 'x'), {{"Unable to load file!", ""}}},
        {"device without logo exchange", psw::BuildFile(fiscal),
         {{"Sorry, but this function is not supported for this device!", ""}}},
        {"no logos", psw::BuildFile(Plan("TOLVAN6", {})), {{"\nImpossible load data Logo to file: {path}", ""}}},
    };
    for (const Case& c : cases)
    {
        const QString path = dir.filePath("case.psw");
        ASSERT_TRUE(WriteFile(path, c.bytes));
        for (BOOL load : {TRUE, FALSE})
        {
            RasterLogo logo(64, 16, 64, 16);
            ui->ClearRecords();
            logo.doc.PswTransfer(CString(path), load);
            const auto boxes = ui->Boxes();
            ASSERT_EQ(boxes.size(), c.boxes.size()) << c.what;
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                CString text = c.boxes[i].first;
                text.Replace("{path}", CString(path));
                EXPECT_EQ(boxes[i].text, text) << c.what;
                EXPECT_EQ(boxes[i].caption, c.boxes[i].second) << c.what;
                EXPECT_EQ(boxes[i].owner, nullptr) << c.what;
            }
            EXPECT_TRUE(Dialogs().empty()) << c.what;
            EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
        }
    }
    // A file that cannot be opened warns, then fails where the header is read.
    RasterLogo logo(64, 16, 64, 16);
    ui->ClearRecords();
    logo.doc.PswTransfer(CString(dir.filePath("missing.psw")), TRUE);
    ASSERT_EQ(ui->Boxes().size(), 2u);
    EXPECT_EQ(ui->Boxes()[0].text, CString("The file ") + CString(dir.filePath("missing.psw")) + " cannot be opened.\n"
                                       + CString(dir.filePath("missing.psw")) + ": no such file");
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
    EXPECT_EQ(ui->Boxes()[0].Icon(), UINT(MB_ICONEXCLAMATION));
    EXPECT_EQ(ui->Boxes()[1].text, "Unable to load file!");
}

TEST_F(PswStore, CommandsAreGreyedForExchangeLessPrintersAndColourLogos)
{
    struct Case {
        const char* what;
        const char* model;
        BOOL glanto;
        bool monochrome;
        bool enabled;
    };
    // The name comparison respects case: DYN7364 is greyed and dyn7364 is not. A colour logo is
    // greyed even with a printer name that is otherwise allowed.
    const Case cases[] = {
        {"plain printer", "TOLVAN6", FALSE, true, true},
        {"DYN7364", "DYN7364", FALSE, true, false},
        {"dyn7364 is another name", "dyn7364", FALSE, true, true},
        {"G'lanto", "GLANTO_MEDEL", TRUE, true, false},
        {"colour logo", "TOLVAN6", FALSE, false, false},
    };
    for (const Case& c : cases)
    {
        RasterLogo logo(64, 16, 64, 16, c.monochrome);
        logo.doc.m_strModel = c.model;
        logo.doc.m_bGlantoMedel = c.glanto;
        for (UINT id : {cmd::ID_LOAD_LOGO_PSW, cmd::ID_SAVE_LOGO_PSW})
        {
            CCmdUI state(id);
            // A true result shows that the document handles the command; the enabled state is then
            // read from the same object.
            ASSERT_TRUE(logo.doc.OnUpdateCmdMsg(&state)) << c.what;
            EXPECT_EQ(state.m_bEnabled, c.enabled) << c.what << " " << id;
        }
    }
}

TEST_F(PswStore, FailedWriteLeavesTheWholeOldFile)
{
    const QString path = MakeFile(Plan("TOLVAN6", {{64, 16, PlainPattern(64, 16)}}));
    const QByteArray before = ReadFile(path);
    RasterLogo logo(64, 16, 64, 16);
    logo.Fill(RGB(0, 0, 0));
    ChooseSlot(0);
    // A file-size limit below the file makes the write fail part way, whatever the user's rights.
    ASSERT_TRUE(testing_support::WithFileSizeLimit(500, [&] { logo.doc.PswTransfer(CString(path), FALSE); }));

    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"fw.psw", "header.bmp"})) << "no copy left behind";
    ASSERT_EQ(ui->Boxes().size(), 1u);
    EXPECT_EQ(ui->Boxes()[0].text, CString("\nError open file: ") + CString(path) + "\nFile too large")
        << "the cause follows the message";
    EXPECT_EQ(ui->Boxes()[0].caption, "Error");
}
